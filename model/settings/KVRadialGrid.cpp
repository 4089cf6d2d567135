// Node mappings of the radial grid.
#include "model/settings/KVRadialGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The angle of the point in [0, 2π), measured from +x towards +y; 0 at the origin, where it is
// not defined (atan of 0 / 0 would be NaN and its ray index undefined).
double angleOf(double x, double y) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ax == 0.0 && ay == 0.0)
        return 0.0;
    const double pi = std::numbers::pi;
    const double phi = ay <= ax ? std::atan(ay / ax) : pi / 2.0 - std::atan(ax / ay);
    if (y < 0.0)
        return x < 0.0 ? phi + pi : 2.0 * pi - phi;
    return x < 0.0 ? pi - phi : phi;
}

} // namespace

void KVRadialGrid::nodeToPoint(int i, int k, EUPoint2d& point) const {
    const double theta = (2.0 * std::numbers::pi / _divisions) * k;
    const double r = _radiusStep * signedPower(i, _exponent);
    point.set(r * std::cos(theta), r * std::sin(theta));
}

void KVRadialGrid::pointToNode(const EUPoint2d& point, double* u, double* v) const {
    if (u) {
        const double rho = std::hypot(point._x, point._y);
        *u = signedRoot(rho / _radiusStep, _exponent);
    }
    if (v)
        *v = angleOf(point._x, point._y) / (2.0 * std::numbers::pi) * _divisions;
}

bool KVRadialGrid::nodeRange(const EUPoint2d& first, const EUPoint2d& opposite, int& iMin,
                             int& iMax, int& jMin, int& jMax) const {
    const EUPoint2d farthest(std::max(std::fabs(first._x), std::fabs(opposite._x)),
                             std::max(std::fabs(first._y), std::fabs(opposite._y)));
    double u = 0.0;
    pointToNode(farthest, &u, nullptr);
    const auto ring = floorIndex(u);
    if (!ring)
        return false;
    iMin = 0;
    iMax = *ring + 1;
    jMin = 0;
    jMax = _divisions;
    return true;
}
