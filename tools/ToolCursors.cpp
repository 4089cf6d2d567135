// The zoom and grid-origin cursors: black strokes over a white halo, so they show on any drawing.
#include "tools/ToolCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pw {

namespace {

// The white stroke is 2 wider than the black one, which leaves a rim of 1 pixel on each side.
// `size` must leave room for that rim, as nothing outside the pixmap is painted.
QPixmap strokedImage(const QPainterPath& shape, int size) {
    QPixmap image(size, size);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(shape, QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.strokePath(shape, QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
    return image;
}

QCursor magnifier(bool plus) {
    QPainterPath shape;
    shape.addEllipse(QPointF(6.5, 6.5), 5, 5);
    // The lens edge at 45 degrees lies near (10.04, 10.04), so the handle starts just outside it.
    shape.moveTo(10.5, 10.5);
    shape.lineTo(15, 15);
    shape.moveTo(4, 6.5);
    shape.lineTo(9, 6.5);
    if (plus) {
        shape.moveTo(6.5, 4);
        shape.lineTo(6.5, 9);
    }
    // Hot spots are whole pixels: pixel 6 spans 6 to 7, with the lens centre 6.5 in its middle.
    return QCursor(strokedImage(shape, 17), 6, 6);
}

} // namespace

const QCursor& zoomInCursor() {
    // The cursor is never deleted, so no destructor runs for it at exit, when the Qt application
    // may be gone.
    static const QCursor* cursor = new QCursor(magnifier(true));
    return *cursor;
}

const QCursor& zoomOutCursor() {
    static const QCursor* cursor = new QCursor(magnifier(false));
    return *cursor;
}

const QCursor& gridCursor() {
    static const QCursor* cursor = [] {
        QPainterPath shape;
        shape.addEllipse(QPointF(8.5, 8.5), 4.5, 4.5);
        shape.moveTo(8.5, 1);
        shape.lineTo(8.5, 16);
        shape.moveTo(1, 8.5);
        shape.lineTo(16, 8.5);
        return new QCursor(strokedImage(shape, 18), 8, 8);
    }();
    return *cursor;
}

} // namespace pw
