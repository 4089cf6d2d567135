// One template in the chooser's grid.
#include "document/templates/TemplateChooserCell.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TemplateChooserCell::TemplateChooserCell(TemplateChooser::Template item, int tag, QWidget* parent)
    : QAbstractButton(parent), _template(std::move(item)), _tag(tag) {
    setCheckable(true);
    // Checking one cell unchecks its siblings under the same parent. The panel relies on this for
    // its single selection.
    setAutoExclusive(true);
    setToolTip(_template.name);
    setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
}

QSize TemplateChooserCell::sizeHint() const {
    // A square as wide as the cell, a gap of 3, one line of text and 4 below it. paintEvent()
    // places the name with the same gap of 3, so change both together.
    return {Width, Width + 3 + fontMetrics().height() + 4};
}

// The preview's proportions inside the square: full width for wide pages, full height else.
QRectF TemplateChooserCell::previewRect(const QRectF& square) const {
    // QSizeF makes the division below a floating-point one; whole numbers would turn a portrait
    // ratio into 0.
    const QSizeF image = _template.image.size();
    if (image.isEmpty())
        return square;
    const double ratio = image.width() / image.height();
    if (ratio >= 1.0) {
        const double height = square.width() / ratio;
        return {square.x(), square.y() + (square.height() - height) / 2, square.width(), height};
    }
    // For a 198 x 256 preview in a square of 132, the ratio is about 0.773, the width about 102
    // and the margin left and right about 15.
    const double width = square.height() * ratio;
    return {square.x() + (square.width() - width) / 2, square.y(), width, square.height()};
}

void TemplateChooserCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    painter.fillRect(frame, Qt::white);
    // The frame's width is used for both sides, which keeps the square clear of the name below.
    const QRectF square = QRectF(0, 0, frame.width(), frame.width()).adjusted(2, 2, -2, -2);
    if (isChecked()) {
        QPainterPath highlight;
        highlight.addRoundedRect(square, 4, 4);
        painter.fillPath(highlight, palette().color(QPalette::Inactive, QPalette::Highlight));
    }
    // In a cell 140 wide the square is 136, the area for the preview 132, and the card loses 5
    // more on each side. The highlight therefore shows all around the card.
    const QRectF card = previewRect(square.adjusted(2, 2, -2, -2)).adjusted(5, 5, -5, -5);
    // Order matters from here: shadow, white card, image, then the edge, each painted over the one
    // before.
    painter.fillRect(card.translated(2, 2), QColor(0, 0, 0, 90)); // the shadow
    painter.fillRect(card, Qt::white);
    painter.drawImage(card, _template.image);
    painter.setPen(QColor(0, 0, 0, 60)); // an empty page still shows its edge
    painter.drawRect(card);

    const QFontMetrics metrics = fontMetrics();
    const int textHeight = metrics.height();
    const QRectF line(0, frame.width() + 3, frame.width(), textHeight);
    // One text height is kept free, half at each end, matching the inset of the drawn text and the
    // padding of the highlight behind it.
    const QString name = metrics.elidedText(_template.name, Qt::ElideRight,
                                            int(frame.width()) - textHeight);
    if (isChecked()) {
        // The highlight hugs the name but is capped at the cell's width before its outline is
        // widened by 1.
        const double width = std::min<double>(metrics.horizontalAdvance(name) + textHeight,
                                              frame.width());
        QPainterPath label;
        label.addRoundedRect(QRectF(line.center().x() - width / 2, line.y(), width, textHeight)
                                 .adjusted(-1, -1, 1, 1),
                             4, 4);
        painter.fillPath(label, palette().color(QPalette::Active, QPalette::Highlight));
    }
    painter.setPen(isChecked() ? Qt::white : Qt::black);
    painter.drawText(line.adjusted(textHeight / 2.0, 0, -textHeight / 2.0, 0), Qt::AlignCenter,
                     name);
}

// The base handler, which would treat the second click as another press, is not called. The panel
// answers the signal by checking the cell and accepting.
void TemplateChooserCell::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(_tag);
}
