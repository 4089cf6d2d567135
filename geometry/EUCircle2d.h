// A circle of the plane as a centre and a radius.
#pragma once

#include "geometry/EUPoint2d.h"

class EULine2d;

class EUCircle2d {
public:
    EUPoint2d _center;
    double _radius = 0.0;

    constexpr EUCircle2d() = default;
    constexpr EUCircle2d(const EUPoint2d& center, double radius)
        : _center(center), _radius(radius) {}

    // The crossings with a line of unit direction: 0; 1 (first set) when the line passes within
    // epsilon outside the circle or touches it, the point being the foot of the perpendicular from
    // the centre; 2 in line direction order. Outputs not reported are left untouched.
    int intersectLine(const EULine2d& line, EUPoint2d& first, EUPoint2d& second) const;

    friend constexpr bool operator==(const EUCircle2d&, const EUCircle2d&) = default;
};
