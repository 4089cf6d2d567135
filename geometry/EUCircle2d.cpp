// Crossings of a circle and a line, with an epsilon band that turns near misses into touches.
#include "geometry/EUCircle2d.h"

#include "geometry/EULine2d.h"
#include "geometry/EUTolerance.h"

#include <cmath>

int EUCircle2d::intersectLine(const EULine2d& line, EUPoint2d& first, EUPoint2d& second) const {
    const double epsilon = EUTolerance::epsilon();
    EUPoint2d foot;
    euProjectPointOnLine(_center, line, foot);
    const double d = EUPoint2d::distance(_center, foot);
    if (d - _radius >= epsilon)
        return 0;
    if (d > _radius) {
        first = foot;
        return 1;
    }
    const double h = std::sqrt(_radius * _radius - d * d);
    if (epsilon > 2.0 * h) {
        first = foot;
        return 1;
    }
    first = foot - h * line._v;
    second = foot + h * line._v;
    return 2;
}
