// A point in double precision: the coordinates platform paths and transforms compute with.
#pragma once

#include "platform/graphics/Point.h"

namespace pf {

struct PointD {
    double x = 0.0;
    double y = 0.0;

    constexpr PointD() = default;
    constexpr PointD(double x_, double y_) : x(x_), y(y_) {}
    // Widening a platform point is exact, so it converts implicitly.
    constexpr PointD(Point p) : x(p.x), y(p.y) {}

    // Narrows to single precision (rounding to nearest).
    constexpr Point toPoint() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    friend constexpr bool operator==(const PointD&, const PointD&) = default;
};

} // namespace pf
