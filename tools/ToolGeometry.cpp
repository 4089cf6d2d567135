/*
 * Bends free pointer input into regular positions by plain arithmetic, with no stored state. One
 * function swings a point about a fixed centre onto the closest of four lines. The other pulls an
 * angle onto a nearby multiple of a step.
 */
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
        // The size of the cosine picks the line and its sign the side: an offset of (-3, -2) gives
        // about -0.83, -0.55, -0.98 and 0.20, so the falling diagonal wins and the result is about
        // (-2.55, -2.55) from `from`.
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

double snappedRotationAngle(double angle, double step) {
    constexpr double reach = 0.0872664626; // 5 degrees
    if (!(step > 0.0) || !std::isfinite(step))
        return angle;
    const double r = std::fmod(angle, step);
    // Whole steps in the angle: 0.5 with a step of 0.26 leaves r = 0.24 and k = 1, so the result
    // is 0.52.
    const double k = angle / step - r / step;
    // Both tests read the same remainder: with a step under 10 degrees the upper one wins.
    if (r > step - reach)
        return (k + 1.0) * step;
    if (r < reach)
        return k * step;
    return angle;
}

} // namespace pw
