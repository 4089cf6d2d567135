// Nearest nodes and the index helpers shared by both kinds of grid.
#include "model/settings/KVGrid.h"

#include <climits>
#include <cmath>
#include <limits>

// Rounds the point's node coordinates down and compares the four surrounding nodes by real
// distance, since rounding u and v separately can miss the nearest node on a radial grid. With
// even steps, (1.4, 2.7) gives candidates (1, 2), (2, 2), (1, 3) and (2, 3), and (1, 3) wins.
bool KVGrid::snapToNode(const EUPoint2d& point, int* i, int* j, EUPoint2d* node) const {
    double u = 0.0;
    double v = 0.0;
    pointToNode(point, &u, &v);
    const std::optional<int> i0 = floorIndex(u);
    const std::optional<int> j0 = floorIndex(v);
    if (!i0 || !j0)
        return false;
    // The + 1 cannot overflow, because floorIndex() refuses INT_MAX itself.
    const int candidates[4][2] = {{*i0, *j0}, {*i0 + 1, *j0}, {*i0, *j0 + 1}, {*i0 + 1, *j0 + 1}};
    double best = std::numeric_limits<double>::max();
    int bestIndex = 0;
    EUPoint2d bestPoint = point;
    for (int k = 0; k < 4; ++k) {
        EUPoint2d candidate;
        nodeToPoint(candidates[k][0], candidates[k][1], candidate);
        const double distance = EUPoint2d::distance(candidate, point);
        if (distance < best) {
            best = distance;
            bestIndex = k;
            bestPoint = candidate;
        }
    }
    if (i)
        *i = candidates[bestIndex][0];
    if (j)
        *j = candidates[bestIndex][1];
    if (node)
        *node = bestPoint;
    return true;
}

std::optional<int> KVGrid::floorIndex(double x) {
    const double whole = std::floor(x);
    // The test is negated so that NaN, which fails both comparisons, is refused before the cast.
    if (!(whole > double(INT_MIN) && whole < double(INT_MAX)))
        return std::nullopt;
    return int(whole);
}

double KVGrid::signedPower(double i, double exponent) {
    if (exponent == 1.0)
        return i;
    // The power is taken of the magnitude because std::pow gives NaN for a negative base with a
    // fractional exponent. For example, -3 with exponent 2 gives -9, and signedRoot() turns that
    // back into -3.
    return std::copysign(std::pow(std::fabs(i), exponent), i);
}

double KVGrid::signedRoot(double t, double exponent) {
    if (exponent == 1.0)
        return t;
    return std::copysign(std::pow(std::fabs(t), 1.0 / exponent), t);
}
