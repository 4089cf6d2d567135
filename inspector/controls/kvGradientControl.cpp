// The gradient preview over a checkerboard, and the knob drags of its start and end points.
#include "inspector/controls/kvGradientControl.h"

#include "model/style/plAttribute.h"
#include "document/MyDocument.h"


#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace {

// Paints a two-colour gradient over a checkerboard and turns knob drags into edits of the
// document's inspector style. The colours, points and type painted are cached copies of the
// style's values. A drag does not touch them: each move writes to the style, whose change notice
// leads to reload, which refreshes the copies and asks for a repaint. The observer registration
// and the open undo group both belong to the current document, so both are closed before the
// document is replaced or the control destroyed.
constexpr int CheckerSize = 10;
constexpr double KnobSize = 6.0;

QColor qColor(const pf::Color& color) {
    return QColor::fromRgbF(color.red, color.green, color.blue, color.alpha);
}

void drawCheckerboard(QPainter& painter, const QRectF& area) {
    painter.fillRect(area, Qt::white);
    const QColor grey = QColor::fromRgbF(0.9f, 0.9f, 0.9f);
    // Squares whose column and row add up to an even number are grey, so the top left one is. Each
    // is cut to the area: in one 56 wide, the square starting at 50 is only 6 wide.
    for (int y = 0; y < int(std::ceil(area.height())); y += CheckerSize)
        for (int x = 0; x < int(std::ceil(area.width())); x += CheckerSize)
            if ((x / CheckerSize + y / CheckerSize) % 2 == 0)
                painter.fillRect(QRectF(area.x() + x, area.y() + y, CheckerSize, CheckerSize)
                                     .intersected(area),
                                 grey);
}

void drawKnob(QPainter& painter, QPointF centre) {
    const QRectF knob(centre.x() - KnobSize / 2, centre.y() - KnobSize / 2, KnobSize, KnobSize);
    painter.fillRect(knob, Qt::white);
    // A pen of width 0 is cosmetic in Qt: one pixel wide whatever the painter's scale.
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(knob);
}

} // namespace

kvGradientControl::kvGradientControl(QWidget* parent) : QWidget(parent) {
    setMinimumSize(60, 60);
}

kvGradientControl::~kvGradientControl() {
    // The drag is committed first, then the observer removed, so the style is not left notifying a
    // destroyed control.
    endDrag();
    detach();
}

void kvGradientControl::setDocument(MyDocument* document) {
    // An open group was made on the old document's undo manager, so it is committed before
    // _document changes. Calling this with the same document simply registers again.
    endDrag();
    detach();
    _document = document;
    if (_document) {
        _document->inspectorAttribute().addAttributeObserver(this, 0, nullptr);
        _observing = true;
        // Closing lets go of the document while it still exists, so detach can still reach its
        // style to unregister.
        connect(_document, &pf::Document::closed, this, [this] { setDocument(nullptr); });
    }
    reload();
}

void kvGradientControl::detach() {
    // _document is a QPointer and turns null once the document is destroyed; there is then nothing
    // to unregister from, and only the flag is cleared.
    if (_document && _observing) {
        _document->inspectorAttribute().removeAttributeObserver(this);
        // Without this, a later close of the old document would clear the new one.
        disconnect(_document, nullptr, this, nullptr);
    }
    _observing = false;
}

void kvGradientControl::observeValueForKeyPath(QStringView, pw::Observable&, const pw::Change&,
                                               void*) {
    reload();
}

// Every key of the style is announced when the selection is followed, on each move of a drag:
// the preview is painted again only when what it shows changed.
void kvGradientControl::reload() {
    // With no document the last copied colours and points stay and are painted again; they are not
    // reset.
    if (!_document) {
        update();
        return;
    }
    const plAttribute& style = _document->inspectorAttribute();
    if (_gradientColor1 == style.gradientColor1() && _gradientColor2 == style.gradientColor2() &&
        _gradientStartPoint == style.gradientStartPoint() &&
        _gradientEndPoint == style.gradientEndPoint() && _gradientType == style.gradientType())
        return;
    _gradientColor1 = style.gradientColor1();
    _gradientColor2 = style.gradientColor2();
    _gradientStartPoint = style.gradientStartPoint();
    _gradientEndPoint = style.gradientEndPoint();
    _gradientType = style.gradientType();
    update();
}

QRectF kvGradientControl::previewRect() const {
    // The margin of 2 leaves room for the frame: a 60 by 60 control has a 56 by 56 preview at (2,
    // 2).
    return QRectF(rect()).adjusted(2, 2, -2, -2);
}

QPointF kvGradientControl::pixelOf(pf::Point point) const {
    const QRectF area = previewRect();
    // In a control 60 wide, x = 0.5 lands on 2 + 56 × 0.5 = 30 and x = 1 on 58.
    return {area.x() + area.width() * point.x, area.y() + area.height() * point.y};
}

pf::Point kvGradientControl::unitPoint(QPointF position) const {
    // The lower bound of 1 keeps the divisions defined for a control without width or height. At
    // width 60, a position of 75 gives 1.25, which is clamped to 1.
    const double width = std::max(1, this->width());
    const double height = std::max(1, this->height());
    const auto clamp = [](double value) { return float(std::max(std::min(value, 1.0), 0.0)); };
    return {clamp(position.x() / width), clamp(position.y() / height)};
}

void kvGradientControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(1, 1, -1, -1);
    frame.lineWidth = 1;
    frame.frameShape = QFrame::StyledPanel;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    const QRectF area = previewRect();
    // Clipping keeps the checkerboard, line and knobs off the frame; a knob at a corner of the
    // preview shows only its inner quarter.
    painter.setClipRect(area);
    drawCheckerboard(painter, area);
    const QPointF start = pixelOf(_gradientStartPoint);
    const QPointF end = pixelOf(_gradientEndPoint);
    // The radius is measured in pixels, so a radial gradient stays circular in an oblong control
    // and reaches the second colour at the end knob.
    const double radius = std::hypot(end.x() - start.x(), end.y() - start.y());
    const QColor first = qColor(_gradientColor1);
    const QColor second = qColor(_gradientColor2);
    // Type 0 is linear and every other value radial; among those, 1 blends evenly and the rest use
    // the bell curve below.
    if (_gradientType == 0) {
        QLinearGradient gradient(start, end);
        gradient.setColorAt(0, first);
        gradient.setColorAt(1, second);
        painter.fillRect(area, gradient);
    } else if (radius <= 0.0) {
        painter.fillRect(area, second); // a radius of 0 leaves only the outer colour
    } else {
        QRadialGradient gradient(start, radius);
        gradient.setColorAt(0, first);
        if (_gradientType != 1) { // Gaussian: a bell-shaped fall-off
            for (int i = 1; i < 8; ++i) {
                const double t = i / 8.0;
                // The weight is the first colour's share. Halfway (t = 0.5) it is exp(-1.125),
                // about 0.32, where an even blend has 0.5. At t = 7/8 about 0.03 is left, and the
                // stop at 1 is set to the second colour itself.
                const double weight = std::exp(-t * t * 4.5);
                QColor mix;
                mix.setRgbF(second.redF() + (first.redF() - second.redF()) * weight,
                            second.greenF() + (first.greenF() - second.greenF()) * weight,
                            second.blueF() + (first.blueF() - second.blueF()) * weight,
                            second.alphaF() + (first.alphaF() - second.alphaF()) * weight);
                gradient.setColorAt(t, mix);
            }
        }
        gradient.setColorAt(1, second);
        painter.fillRect(area, gradient);
    }
    // Half-transparent black over opaque white gives the same mid grey on every gradient, so the
    // line does not take on the colours beneath it.
    painter.setPen(QPen(Qt::white, 0));
    painter.drawLine(end, start);
    painter.setPen(QPen(QColor(0, 0, 0, 128), 0));
    painter.drawLine(end, start);
    drawKnob(painter, end);
    drawKnob(painter, start); // the start knob lies on top
}

void kvGradientControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !_document)
        return;
    const QPointF at = event->position();
    // Points are scaled by the full widget size, as in unitPoint, and compared in pixels, so both
    // axes count alike in an oblong control.
    const auto distance = [&](pf::Point point) {
        return std::hypot(at.x() - point.x * width(), at.y() - point.y * height());
    };
    // A tie drags the end point.
    _draggedKey = distance(_gradientEndPoint) > distance(_gradientStartPoint)
                      ? u"gradientStartPoint"
                      : u"gradientEndPoint";
}

void kvGradientControl::mouseMoveEvent(QMouseEvent* event) {
    // If the document goes away during a drag, setDocument has cleared the key, and further moves
    // do nothing until the next press.
    if (!_draggedKey || !_document)
        return;
    // The group must be open before the first write, or that write would fall outside the drag's
    // undo step.
    if (!_dragGroup)
        _dragGroup = std::make_unique<pw::GestureUndoGroup>(_document->undoManager());
    _document->inspectorAttribute().setValueForKey(*_draggedKey,
                                                   pw::Value(unitPoint(event->position())));
}

void kvGradientControl::mouseReleaseEvent(QMouseEvent*) {
    endDrag();
}

// Also called when no drag is open, so both members may be empty. The key is cleared even after a
// click that never opened a group.
void kvGradientControl::endDrag() {
    if (_dragGroup)
        _dragGroup->commit();
    _dragGroup.reset();
    _draggedKey.reset();
}
