// The cursors shown over guides, drawn in code: a bar with arrows across it for horizontal and
// vertical guides, arrows in four directions for oblique ones.
#include "model/settings/kvGuide.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>

namespace {

constexpr int HotSpotX = 8;
constexpr int HotSpotY = 9;

// An arrow head pointing from (8, 9) towards (dx, dy), one of the four axis directions.
void addArrow(QPainterPath& path, int dx, int dy) {
    const QPointF tip(HotSpotX + 0.5 + 7 * dx, HotSpotY + 0.5 + 7 * dy);
    const QPointF back(tip.x() - 3 * dx, tip.y() - 3 * dy);
    const QPointF side(3 * dy, 3 * dx);
    path.moveTo(tip);
    path.lineTo(back + side);
    path.lineTo(back - side);
    path.closeSubpath();
}

// The image of a guide cursor by its resource name: "hcursor.png", "vcursor.png" or
// "hvcursor.png".
QPixmap cursorImage(const char* name) {
    const bool horizontal = std::strcmp(name, "hcursor.png") == 0;
    const bool vertical = std::strcmp(name, "vcursor.png") == 0;
    QPainterPath shape;
    const QPointF hot(HotSpotX + 0.5, HotSpotY + 0.5);
    if (horizontal || !vertical) { // arrows up and down
        shape.moveTo(hot.x(), hot.y() - 5);
        shape.lineTo(hot.x(), hot.y() + 5);
        addArrow(shape, 0, -1);
        addArrow(shape, 0, 1);
    }
    if (vertical || !horizontal) { // arrows left and right
        shape.moveTo(hot.x() - 5, hot.y());
        shape.lineTo(hot.x() + 5, hot.y());
        addArrow(shape, -1, 0);
        addArrow(shape, 1, 0);
    }
    if (horizontal) { // the guide itself, across the arrows
        shape.moveTo(hot.x() - 6, hot.y());
        shape.lineTo(hot.x() + 6, hot.y());
    } else if (vertical) {
        shape.moveTo(hot.x(), hot.y() - 6);
        shape.lineTo(hot.x(), hot.y() + 6);
    }
    QPixmap image(18, 18);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(shape, QPen(Qt::white, 3.0));
    painter.setBrush(Qt::black);
    painter.strokePath(shape, QPen(Qt::black, 1.0));
    painter.fillPath(shape, Qt::black);
    return image;
}

QCursor makeCursor(const char* name) {
    return QCursor(cursorImage(name), HotSpotX, HotSpotY);
}

} // namespace

const QCursor& kvGuide::cursor() const {
    // The shared cursors live as long as the process: a pixmap must not outlive the GUI
    // application, which static destruction would make it do.
    if (_orientation == Horizontal) {
        static const QCursor* horizontal = new QCursor(makeCursor("hcursor.png"));
        return *horizontal;
    }
    if (_orientation == Vertical) {
        static const QCursor* vertical = new QCursor(makeCursor("vcursor.png"));
        return *vertical;
    }
    if (!_cursor)
        _cursor = std::make_unique<QCursor>(makeCursor("hvcursor.png"));
    return *_cursor;
}
