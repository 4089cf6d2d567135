// The plain ruler.
#include "document/RulerView.h"

#include <QPainter>

#include <cmath>

namespace pw {

// Paints a ruler strip from three stored values: orientation, viewport transform and pointer
// position. Each setter stores its value and requests a repaint, and paintEvent derives everything
// else from them, so the setters may be called in any order.
RulerView::RulerView(int orientation, QWidget* parent) : QWidget(parent) {
    setOrientation(orientation);
}

// Fixing one dimension sets both its minimum and maximum, so the other must be reopened here;
// otherwise a ruler turned from horizontal to vertical would keep its height fixed at 18.
void RulerView::setOrientation(int orientation) {
    _orientation = orientation;
    if (_orientation == 1)
        setFixedWidth(Thickness), setMinimumHeight(0), setMaximumHeight(QWIDGETSIZE_MAX);
    else
        setFixedHeight(Thickness), setMinimumWidth(0), setMaximumWidth(QWIDGETSIZE_MAX);
    update();
}

void RulerView::setViewportTransformation(const pf::AffineTransform& transform) {
    _transform = transform;
    update();
}

void RulerView::setMouseCursor(pf::Point point) {
    _mouse = point;
    update();
}

// False is ignored: it does not cancel a repaint already requested.
void RulerView::setNeedsDisplay(bool flag) {
    if (flag)
        update();
}

void RulerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    const bool vertical = _orientation == 1;
    const int length = vertical ? height() : width();
    if (vertical)
        painter.drawLine(width() - 1, 0, width() - 1, height());
    else
        painter.drawLine(0, height() - 1, width(), height() - 1);

    // One tick per inch (72 units) and a shorter one per quarter inch, where the viewport
    // puts them; the transform's scale gives view pixels per document unit.
    const pf::PointD origin = _transform.transformPoint(pf::PointD(0, 0));
    // Subtracting the transformed origin cancels the scrolling offset and leaves the scale: at
    // scale 2 an inch gives a step of 144 pixels.
    const pf::PointD inch = _transform.transformPoint(pf::PointD(72, 72));
    const double start = vertical ? origin.y : origin.x;
    const double step = (vertical ? inch.y : inch.x) - start;
    // Below four pixels per inch the quarter ticks would fall less than a pixel apart. The finite
    // test also catches NaN, which passes the first comparison. Returning here leaves out the
    // pointer mark too.
    if (std::abs(step) < 4.0 || !std::isfinite(step))
        return;
    const double quarter = step / 4.0;
    // Indices count quarter inches from the document origin, with one spare at each end. With
    // start 20, step 72 and length 200, quarter is 18, first is -3 and last is 11.
    const long first = long(std::floor(-start / quarter)) - 1;
    const long last = long(std::ceil((length - start) / quarter)) + 1;
    painter.setPen(palette().color(QPalette::WindowText));
    for (long i = std::min(first, last); i <= std::max(first, last); ++i) {
        const int at = int(std::lround(start + double(i) * quarter));
        // Whole inches get 14 pixels, quarters 4. The remainder is zero for negative multiples of
        // four as well, so index -4 is a long tick labelled -1.
        const int tick = i % 4 == 0 ? Thickness - 4 : Thickness / 4;
        if (vertical)
            painter.drawLine(Thickness - tick, at, Thickness, at);
        else
            painter.drawLine(at, Thickness - tick, at, Thickness);
        if (i % 4 == 0) {
            const QString label = QString::number(i / 4);
            if (vertical)
                painter.drawText(QRect(1, at + 1, Thickness - 2, 12), Qt::AlignLeft, label);
            else
                painter.drawText(QRect(at + 2, 0, 40, 12), Qt::AlignLeft, label);
        }
    }
    painter.setPen(QColor(200, 0, 0));
    const pf::PointD mouse = _transform.transformPoint(pf::PointD(_mouse));
    const int at = int(std::lround(vertical ? mouse.y : mouse.x));
    // Leaves the mark out while the pointer lies beyond either end of the strip.
    if (at >= 0 && at < length) {
        if (vertical)
            painter.drawLine(0, at, Thickness, at);
        else
            painter.drawLine(at, 0, at, Thickness);
    }
}

} // namespace pw
