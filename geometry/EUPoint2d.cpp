// Point distance, coincidence, in-place projections and platform point conversions.
#include "geometry/EUPoint2d.h"

#include "geometry/EUCubicBezier2d.h"
#include "geometry/EULine2d.h"
#include "geometry/EUSegment2d.h"
#include "geometry/EUTolerance.h"


// Compares points by strict distance limits and moves a point onto a line, segment or cubic by
// passing it as both query and output. Code reached this way must finish reading the point before
// it writes the result.
bool EUPoint2d::coincides(const EUPoint2d& a, const EUPoint2d& b) {
    return EUTolerance::epsilon() > distance(a, b);
}

void EUPoint2d::projectOnLine(const EULine2d& line) {
    euProjectPointOnLine(*this, line, *this);
}

void EUPoint2d::moveToClosestOnSegment(const EUSegment2d& segment) {
    euClosestPointOnSegment(*this, segment, *this);
}

void EUPoint2d::projectOnCubic(const EUCubicBezier2d& cubic) {
    cubic.project(*this, nullptr, this, nullptr, nullptr);
}

pf::Point euPointToNSPoint(const EUPoint2d& p) {
    return {static_cast<float>(p._x), static_cast<float>(p._y)};
}

EUPoint2d euPointFromNSPoint(const pf::Point& p) {
    return {p.x, p.y};
}

double nsPointsCoincide(const pf::Point& a, const pf::Point& b) {
    // The fixed 0.01 is wider than epsilon: points 0.005 apart coincide here but not in
    // EUPoint2d::coincides.
    return 0.01 > EUPoint2d::distance(euPointFromNSPoint(a), euPointFromNSPoint(b)) ? 1.0 : 0.0;
}
