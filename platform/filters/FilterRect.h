// Rectangles of the filter working space: double precision, y up, possibly infinite.
#pragma once

#include "platform/graphics/Rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pf {

// Generators and tiled images cover the whole plane: their extent is `FilterRect::infinite()`.
// A rectangle with a width or height of zero or less (or NaN) is empty.
struct FilterRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    constexpr FilterRect() = default;
    constexpr FilterRect(double x_, double y_, double width_, double height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr explicit FilterRect(const Rect& r)
        : x(r.origin.x), y(r.origin.y), width(r.size.width), height(r.size.height) {}

    static constexpr FilterRect infinite() {
        constexpr double big = std::numeric_limits<double>::max() / 4;
        return {-big, -big, 2 * big, 2 * big};
    }

    constexpr double maxX() const { return x + width; }
    constexpr double maxY() const { return y + height; }
    constexpr bool isEmpty() const { return !(width > 0.0 && height > 0.0); }
    constexpr bool isInfinite() const { return width >= infinite().width; }
    Rect toRect() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                static_cast<float>(height)};
    }

    friend constexpr bool operator==(const FilterRect&, const FilterRect&) = default;
};

// The common part, or the zero rectangle when there is none.
constexpr FilterRect intersection(const FilterRect& a, const FilterRect& b) {
    const double x0 = std::max(a.x, b.x);
    const double y0 = std::max(a.y, b.y);
    const double x1 = std::min(a.maxX(), b.maxX());
    const double y1 = std::min(a.maxY(), b.maxY());
    if (!(x1 > x0 && y1 > y0))
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest rectangle holding both; empty operands are ignored.
constexpr FilterRect unite(const FilterRect& a, const FilterRect& b) {
    if (a.isEmpty())
        return b.isEmpty() ? FilterRect{} : b;
    if (b.isEmpty())
        return a;
    if (a.isInfinite() || b.isInfinite())
        return FilterRect::infinite();
    const double x0 = std::min(a.x, b.x);
    const double y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

// Grown by `d` on every side (an infinite or empty rectangle stays as it is).
constexpr FilterRect outset(const FilterRect& r, double d) {
    if (r.isEmpty() || r.isInfinite())
        return r;
    return {r.x - d, r.y - d, r.width + 2 * d, r.height + 2 * d};
}

} // namespace pf
