#include "tools/ToolGeometry.h"

#include <array>
#include <cmath>

namespace pw {

namespace {

struct Direction {
    double x, y, label;
};

} // namespace

pf::Point findNearest45DegreesSnap(pf::Point from, pf::Point to, double& angle) {
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    const double r = std::hypot(dx, dy);
    angle = 0.0;
    if (r == 0.0)
        return from;
    const double diagonal = 1.0 / std::sqrt(2.0);
    const std::array<Direction, 4> candidates{{{1.0, 0.0, 0.0},
                                               {0.0, 1.0, 90.0},
                                               {diagonal, diagonal, -45.0},
                                               {-diagonal, diagonal, 45.0}}};
    const Direction* best = &candidates[0];
    double bestDot = 0.0;
    bool first = true;
    for (const Direction& candidate : candidates) {
        const double dot = (candidate.x * dx + candidate.y * dy) / r;
        if (first || std::fabs(dot) > std::fabs(bestDot)) {
            best = &candidate;
            bestDot = dot;
            first = false;
        }
    }
    const double sign = bestDot < 0.0 ? -1.0 : 1.0;
    angle = best->label;
    return pf::Point(float(from.x + sign * r * best->x), float(from.y + sign * r * best->y));
}

} // namespace pw
