/*
 * Paints small pointer images from vector paths and hands them out as shared cursors.
 * selectionCursor looks in a cache indexed by the enum value and calls makeCursor on a miss; that
 * asks cursorShape for the paths, paints them in white and then black, and adds the hot spot from
 * the table. The enum's order, the table and the cache therefore have to agree.
 */
#include "tools/SelectionCursors.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace pw {

namespace {

constexpr int Size = 16;
constexpr double Centre = 8.0;

struct Description {
    const char* resourceName; // the name the image goes by
    int hotX, hotY;
};

// Rows stand in the order of SelectionCursor, whose value is the index. A new enumerator needs a
// row at the same position, or the lookups read the wrong row or run past the end; the row count
// also sizes the cache.
constexpr std::array<Description, 15> Descriptions{{
    {"HorizontalResizeCursor.tiff", 8, 8},
    {"VerticalResizeCursor.tiff", 8, 8},
    {"Angle45ResizeCursor.tiff", 8, 8},
    {"Angle135ResizeCursor.tiff", 8, 8},
    {"RotateS.tiff", 8, 8},
    {"RotateN.tiff", 8, 8},
    {"RotateE.tiff", 8, 8},
    {"RotateW.tiff", 8, 8},
    {"RotateSW.tiff", 8, 8},
    {"RotateNW.tiff", 8, 8},
    {"RotateSE.tiff", 8, 8},
    {"RotateNE.tiff", 8, 8},
    {"bezierPathMoveCursor.png", 2, 1},
    {"bezierPathAddCursor.png", 2, 1},
    {"bezierPathRemoveElement.png", 2, 1},
}};

// Where each rotate cursor's handle sits on screen, from the shape's centre (y down).
QPointF rotateDirection(SelectionCursor cursor) {
    switch (cursor) {
    case SelectionCursor::RotateS:
        return {0, -1};
    case SelectionCursor::RotateN:
        return {0, 1};
    case SelectionCursor::RotateE:
        return {1, 0};
    case SelectionCursor::RotateW:
        return {-1, 0};
    case SelectionCursor::RotateSW:
        return {-1, -1};
    case SelectionCursor::RotateNW:
        return {-1, 1};
    case SelectionCursor::RotateSE:
        return {1, -1};
    // RotateNE is the one rotate cursor without a case of its own, so it takes this direction.
    default:
        return {1, 1};
    }
}

// Adds a triangle pointing along `along`, which may have any length except zero, since it is
// divided by that length. For tip (13, 8) and along (5, 0) the corners are (14.5, 8), (10.5, 10.5)
// and (10.5, 5.5): the point reaches 1.5 past the tip.
void addArrowHead(QPainterPath& path, QPointF tip, QPointF along) {
    const double length = std::hypot(along.x(), along.y());
    const QPointF u = along / length, n(-u.y(), u.x());
    path.moveTo(tip + u * 1.5);
    path.lineTo(tip - u * 2.5 + n * 2.5);
    path.lineTo(tip - u * 2.5 - n * 2.5);
    path.closeSubpath();
}

// What a cursor draws: lines stroked, heads and marks filled.
struct Shape {
    QPainterPath lines;
    QPainterPath filled;
};

// A line through the centre along `direction` with a head at each end.
Shape doubleArrow(QPointF direction) {
    const double length = std::hypot(direction.x(), direction.y());
    // Every arrow gets the same half length of 5, diagonal or not. Direction (1, -1) gives u of
    // about (3.54, -3.54), so the line runs from (4.46, 11.54) up to (11.54, 4.46).
    const QPointF u = direction / length * 5.0, c(Centre, Centre);
    Shape shape;
    shape.lines.moveTo(c - u);
    shape.lines.lineTo(c + u);
    addArrowHead(shape.filled, c + u, u);
    addArrowHead(shape.filled, c - u, -u);
    return shape;
}

// An arc bulging towards `direction`, arrows at both ends pointing round it.
Shape rotateArc(QPointF direction) {
    // Qt's arcTo counts angles counter-clockwise, while screen y grows downwards, hence the
    // negated y: a handle at the top, (0, -1), gives 90 degrees.
    const double screenAngle = std::atan2(-direction.y(), direction.x());
    const double radius = 9.0, spread = 40.0 * std::numbers::pi / 180.0;
    const double length = std::hypot(direction.x(), direction.y());
    // The circle's centre is pulled back by 4, so an arc of radius 9 passes 5 beyond the image's
    // middle. For the top handle the centre is (8, 12), the arc's crest (8, 3) and its ends about
    // (2.2, 5.1) and (13.8, 5.1), all inside the image.
    const QPointF centre = QPointF(Centre, Centre) - direction / length * 4.0;
    const auto at = [&](double angle) {
        return centre + QPointF(std::cos(angle), -std::sin(angle)) * radius;
    };
    // The derivative of `at`, which points the way of growing angles. The head at the smaller
    // angle negates it, so that both heads point outwards from the arc.
    const auto tangent = [](double angle) { return QPointF(-std::sin(angle), -std::cos(angle)); };
    Shape shape;
    shape.lines.moveTo(at(screenAngle - spread));
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // arcTo takes degrees. The 80 is the sweep, twice the 40-degree spread, and must change with
    // it or the second head leaves the arc's end. The start equals the moveTo point, so no joining
    // line appears.
    shape.lines.arcTo(box, (screenAngle - spread) * 180.0 / std::numbers::pi, 80.0);
    addArrowHead(shape.filled, at(screenAngle + spread), tangent(screenAngle + spread));
    addArrowHead(shape.filled, at(screenAngle - spread), -tangent(screenAngle - spread));
    return shape;
}

// The arrow pointer with its tip at (2, 1), and a mark beside it.
Shape nodePointer(SelectionCursor cursor) {
    // Only `filled` is used; `lines` stays empty, and stroking it paints nothing.
    Shape shape;
    QPainterPath& path = shape.filled;
    path.moveTo(2, 1);
    path.lineTo(2, 12);
    path.lineTo(5, 9);
    path.lineTo(8, 13);
    path.lineTo(9.5, 12);
    path.lineTo(7, 8.5);
    path.lineTo(10.5, 8.5);
    path.closeSubpath();
    switch (cursor) {
    case SelectionCursor::NodeMove:
        path.addRect(10.5, 10.5, 4, 4);
        break;
    case SelectionCursor::NodeAdd:
        path.addRect(12, 9.5, 1, 6);
        path.addRect(9.5, 12, 6, 1);
        break;
    default:
        path.addRect(9.5, 12, 6, 1);
        break;
    }
    return shape;
}

Shape cursorShape(SelectionCursor cursor) {
    switch (cursor) {
    case SelectionCursor::HorizontalResize:
        return doubleArrow({1, 0});
    case SelectionCursor::VerticalResize:
        return doubleArrow({0, 1});
    case SelectionCursor::DiagonalResize45:
        return doubleArrow({1, -1});
    case SelectionCursor::DiagonalResize135:
        return doubleArrow({1, 1});
    case SelectionCursor::NodeMove:
    case SelectionCursor::NodeAdd:
    case SelectionCursor::NodeRemove:
        return nodePointer(cursor);
    default:
        return rotateArc(rotateDirection(cursor));
    }
}

QCursor makeCursor(SelectionCursor cursor) {
    const Description& description = Descriptions[size_t(cursor)];
    QPixmap image(Size, Size);
    image.fill(Qt::transparent);
    {
        // The inner block destroys the painter, which ends the painting before the image is used
        // for the cursor.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const Shape shape = cursorShape(cursor);
        // A white halo keeps the cursor visible on dark drawings.
        painter.strokePath(shape.lines, QPen(Qt::white, 3.0));
        painter.strokePath(shape.filled, QPen(Qt::white, 2.0));
        // Both halos are painted before any black; a head's halo painted later would cut into the
        // line's end.
        painter.strokePath(shape.lines, QPen(Qt::black, 1.2));
        painter.fillPath(shape.filled, Qt::black);
    }
    image.setDevicePixelRatio(1.0);
    return QCursor(image, description.hotX, description.hotY);
}

} // namespace

const QCursor& selectionCursor(SelectionCursor cursor) {
    // Slots hold pointers so that no QCursor is built before its first request; a pixmap needs the
    // running Qt application. A filled slot is not replaced, so returned references stay valid.
    static std::array<std::unique_ptr<QCursor>, Descriptions.size()> cursors;
    std::unique_ptr<QCursor>& slot = cursors[size_t(cursor)];
    if (!slot)
        slot = std::make_unique<QCursor>(makeCursor(cursor));
    return *slot;
}

} // namespace pw
