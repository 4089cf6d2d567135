// Section headers: drawing, disclosure, close button and header drags.
#include "inspector/filters/KvViewHeader.h"

#include "inspector/controls/ControlFont.h"
#include "inspector/filters/KVViewListView.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

// Paints a section header and lets the user drag it onto another to reorder the list. A press
// records its point, a move far enough from it starts the drag, and the header under the pointer
// answers through its own drag events. That header accepts only a source with the same delegate
// and hands the reordering to the list. The _dragging flag ties the drop side together: entering
// sets it, moves and painting read it, and leaving or dropping clears it.
const QString KvViewHeader::PasteboardType = QStringLiteral("application/x-plotwright-view-header");

namespace {

constexpr int ButtonSize = 18;

// The close button's picture: a grey disc with a white cross.
QIcon stopIcon() {
    // Twice the pixels at a ratio of 2, so the drawing below works in an 18 by 18 space and stays
    // sharp on dense screens. Disc and cross are both centred on 9, 9.
    QPixmap picture(2 * ButtonSize, 2 * ButtonSize);
    picture.setDevicePixelRatio(2.0);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128));
    painter.drawEllipse(QRectF(3.5, 3.5, 11, 11));
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6.5, 6.5), QPointF(11.5, 11.5));
    painter.drawLine(QPointF(11.5, 6.5), QPointF(6.5, 11.5));
    return QIcon(picture);
}

// A disclosure triangle: pointing right while closed, down while open; no bezel.
class DisclosureButton : public QAbstractButton {
public:
    explicit DisclosureButton(QWidget* parent) : QAbstractButton(parent) {
        setCheckable(true);
        // A click on the triangle leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? QColor(40, 40, 40) : QColor(90, 90, 90));
        const QPointF c = QRectF(rect()).center();
        QPolygonF triangle;
        if (isChecked())
            triangle << c + QPointF(-4, -2) << c + QPointF(4, -2) << c + QPointF(0, 3);
        else
            triangle << c + QPointF(-2, -4) << c + QPointF(3, 0) << c + QPointF(-2, 4);
        painter.drawPolygon(triangle);
    }
};

// The four one-point edges inside `rect`, as the platform frames a rectangle.
void frameRect(pf::GraphicsContext& context, const pf::Rect& r) {
    const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    context.fillRect(pf::Rect(x, y, w, 1));
    context.fillRect(pf::Rect(x, y + h - 1, w, 1));
    context.fillRect(pf::Rect(x, y, 1, h));
    context.fillRect(pf::Rect(x + w - 1, y, 1, h));
}

} // namespace

KvViewHeader::KvViewHeader(const QRect& frame, QWidget* parent)
    : QWidget(parent), _gradient(CTGradient::unifiedNormalGradient()),
      _disclosure(new DisclosureButton(this)), _textField(new QLabel(this)),
      _stop(new QToolButton(this)) {
    setGeometry(frame);
    setAcceptDrops(true);
    const QFont font = pw::systemFontForControlSize(pw::SmallControlSize, true);
    const int textHeight = pw::textHeightForFont(font);

    _disclosure->setGeometry(0, 0, ButtonSize, ButtonSize);
    // The clicked signal comes from the user's clicks but not from setChecked, so code can set the
    // triangle's state without calling the delegate.
    connect(_disclosure, &QAbstractButton::clicked, this, &KvViewHeader::disclose);

    // Centred vertically: a header 18 high with text 14 high puts the title at y 2. The width
    // leaves out only the triangle's side, so a long title runs on beneath the close button, which
    // is created later and so lies on top.
    _textField->setGeometry(ButtonSize, (frame.height() - textHeight) / 2,
                            frame.width() - ButtonSize, textHeight);
    _textField->setFont(font);
    // Presses on the title fall through to the header, so a drag can start there too.
    _textField->setAttribute(Qt::WA_TransparentForMouseEvents);

    _stop->setGeometry(frame.width() - ButtonSize, 0, ButtonSize, ButtonSize);
    _stop->setAutoRaise(true);
    _stop->setFocusPolicy(Qt::NoFocus);
    _stop->setIcon(stopIcon());
    _stop->setIconSize(QSize(ButtonSize, ButtonSize));
    _stop->hide();
    // The tag is read when the click comes, so a tag set after construction is the one reported.
    connect(_stop, &QToolButton::clicked, this,
            [this] { Q_EMIT closeButtonClicked(_closeButtonTag); });
}

void KvViewHeader::setCloseButton(bool shown) {
    _stop->setVisible(shown);
}

void KvViewHeader::setHeaderStyle(int style) {
    _gradient =
        style == 1 ? CTGradient::unifiedSelectedGradient() : CTGradient::unifiedNormalGradient();
    update();
}

QAbstractButton* KvViewHeader::disclosureButton() const {
    return _disclosure;
}

QAbstractButton* KvViewHeader::closeButton() const {
    return _stop;
}

void KvViewHeader::setStringValue(const QString& title) {
    _textField->setText(title);
}

QString KvViewHeader::stringValue() const {
    return _textField->text();
}

void KvViewHeader::disclose() {
    // The guarded pointer turns null when the list is destroyed, and a header without a list
    // ignores the click.
    if (_delegate)
        _delegate->disclose(*this);
}

void KvViewHeader::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The surface is sized in device pixels, rounded up so that a fraction does not leave an
    // uncovered edge: 201 points at ratio 1.5 need 302 pixels. The resolution grows with the
    // ratio, so the drawing below stays in widget units.
    pf::BitmapSurface surface(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)),
                              72.0 * ratio);
    if (!surface.isValid())
        return;
    pf::GraphicsContext& context = surface.context();
    // The header is drawn top down, as the list lays it out.
    context.translateCTM(0, height());
    context.scaleCTM(1, -1);
    const pf::Rect bounds(0, 0, float(width()), float(height()));
    context.setFillColor(pf::Color::white());
    context.fillRect(bounds);
    _gradient.fillRect(context, bounds, -90.0f);
    context.setFillColor(pf::Color::gray(2.0f / 3.0f));
    // Widened by one on the left and right, the frame has its side edges outside the surface, so
    // only the top and bottom lines show.
    frameRect(context, pf::insetRect(bounds, -1, 0));
    if (_dragging) {
        context.setFillColor(pf::Color::black());
        context.fillRect(pf::Rect(0, 0, float(width()), 2));
    }
    context.unwind();
    QImage shown = surface.image().qImage();
    // With its ratio set, the image is drawn at the widget's size instead of its larger pixel
    // size.
    shown.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(QPointF(0, 0), shown);
}

void KvViewHeader::resizeEvent(QResizeEvent*) {
    _textField->setGeometry(_textField->x(), _textField->y(), width() - ButtonSize,
                            _textField->height());
    _stop->move(width() - ButtonSize, _stop->y());
}

QImage KvViewHeader::dragImage() const {
    const QFont font = pw::systemFontForControlSize(pw::SmallControlSize, true);
    const QFontMetrics metrics(font);
    const QSize title(metrics.horizontalAdvance(stringValue()), metrics.height());
    // Leaves 15 at each side and 3 above and below the title, matching the text's origin further
    // down; change both together.
    const QSize size = title + QSize(30, 6);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), size), 10, 10);
    painter.fillPath(rounded, QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, 0.9f));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(15, 3), title), Qt::AlignLeft | Qt::AlignVCenter, stringValue());
    return image;
}

void KvViewHeader::mousePressEvent(QMouseEvent* event) {
    // Taken, so that the moves of a drag come here.
    _pressPoint = event->position().toPoint();
    event->accept();
}

void KvViewHeader::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // Small movements during a click are not a drag. The distance adds both axes: 6 across and 4
    // down count as 10.
    if ((at - _pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    startDrag(at);
}

void KvViewHeader::startDrag(const QPoint& at) {
    const QImage image = dragImage();
    // Qt disposes of the drag object after exec, and the drag owns its data, so neither is deleted
    // here.
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(PasteboardType, QByteArray());
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(image));
    // The picture is centred on the pointer across, and straddles the header's top edge.
    drag->setHotSpot(QPoint(image.width() / 2, at.y() + image.height() / 2));
    // A local guarded copy, because exec runs events until the drop and the list may be destroyed
    // meanwhile. Nothing after exec uses this header's own members.
    QPointer<KVViewListView> list = _delegate;
    if (list)
        list->beginHeaderDrag();
    drag->exec(Qt::CopyAction);
    // The drop may have rebuilt the list; this header may be on its way out, but not yet gone.
    if (list)
        list->endHeaderDrag();
}

KvViewHeader* KvViewHeader::headerOfMyList(QObject* source) const {
    auto* header = qobject_cast<KvViewHeader*>(source);
    // A drag from another application has a null source and fails the cast. The test for a
    // delegate keeps two headers without a list from matching each other.
    if (!header || header == this || !_delegate || header->delegate() != _delegate)
        return nullptr;
    return header;
}

Qt::DropAction KvViewHeader::draggingEntered(QObject* source, const QMimeData* data) {
    if (source == this)
        return Qt::IgnoreAction;
    // This only schedules the painting, so the flag set on the next line is what gets painted.
    update();
    _dragging = headerOfMyList(source) && data && data->hasFormat(PasteboardType);
    return _dragging ? Qt::CopyAction : Qt::IgnoreAction;
}

bool KvViewHeader::performDragOperation(QObject* source, const QMimeData* data) {
    // The source and format are tested again here, so the result does not depend on an earlier
    // draggingEntered.
    KvViewHeader* dragged = headerOfMyList(source);
    if (!dragged || !data || !data->hasFormat(PasteboardType))
        return false;
    if (_delegate)
        _delegate->dragHeader(*dragged, *this);
    return true;
}

void KvViewHeader::draggingExited() {
    update();
    _dragging = false;
}

void KvViewHeader::concludeDragOperation() {
    update();
    _dragging = false;
}

void KvViewHeader::dragEnterEvent(QDragEnterEvent* event) {
    const Qt::DropAction action = draggingEntered(event->source(), event->mimeData());
    if (action == Qt::IgnoreAction)
        return event->ignore();
    // The action is set explicitly, so the drop stays a copy even when the keys held down propose
    // another action.
    event->setDropAction(action);
    event->accept();
}

void KvViewHeader::dragMoveEvent(QDragMoveEvent* event) {
    // Answers from the flag set on entry, without testing the source on every move.
    if (!_dragging)
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void KvViewHeader::dragLeaveEvent(QDragLeaveEvent*) {
    draggingExited();
}

void KvViewHeader::dropEvent(QDropEvent* event) {
    const bool taken = performDragOperation(event->source(), event->mimeData());
    // Needed even when the drop is refused: Qt sends no leave event after a drop, so the black bar
    // would otherwise stay.
    concludeDragOperation();
    if (!taken)
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
