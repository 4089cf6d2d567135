// Lines: construction through points, projection, distances, crossings and reflection.
#include "geometry/EULine2d.h"

#include "geometry/EUAffine2d.h"
#include "geometry/EUCubicBezier2d.h"
#include "geometry/EUMatrix2d.h"
#include "geometry/EUResultCodes.h"
#include "geometry/EUSegment2d.h"

#include <cmath>

// Builds lines with a unit direction from pairs of points and answers projection, distance,
// crossing and reflection queries on them. Dot and cross products with the direction are used
// directly as lengths, which holds only while it has length 1. Segment crossings go to the segment
// code, which comes back to the two-line solve here.
int EULine2d::setThroughPoints(const EUPoint2d& a, const EUPoint2d& b) {
    if (_v.setDirection(a, b) != kEUSuccess)
        return kEUDegenerate;
    // Written only once the direction has succeeded, so a failure leaves the whole line as it was.
    _p.setMidpoint(a, b);
    return kEUSuccess;
}

int EULine2d::setFromSegment(const EUSegment2d& segment) {
    return setThroughPoints(segment._start, segment._end);
}

void EULine2d::pointAt(double t, EUPoint2d& output) const {
    euPointPlusScaledVector(_p, _v, t, output);
}

double EULine2d::distanceToPoint(const EUPoint2d& point) const {
    return euDistancePointToLine(point, *this);
}

int EULine2d::intersect(const EULine2d& a, const EULine2d& b, EUPoint2d& output) {
    const EUPoint2d& p = a._p;
    const EUVector2d& d = a._v;
    const EUPoint2d& q = b._p;
    const EUVector2d& e = b._v;
    // Solves p + s d = q + u e, rearranged to s d - u e = q - p, hence the negated second column.
    // With p (0, 0), d (1, 0), q (3, -2), e (0, 1) it gives s = 3, u = 2 and the crossing (3, 0).
    const EUMatrix2d m(d._x, -e._x, d._y, -e._y);
    EUColumn2d su;
    if (m.solve(EUColumn2d(q._x - p._x, q._y - p._y), su) != kEUSuccess)
        return 0;
    // Each line gives its own estimate of the crossing; their midpoint splits the rounding error.
    output.setMidpoint(p + su.x * d, q + su.y * e);
    return 1;
}

int EULine2d::intersectSegment(const EUSegment2d& segment, EUPoint2d& output) const {
    return euIntersectSegmentLine(segment, *this, output);
}

int EULine2d::intersectCubic(const EUCubicBezier2d& cubic, pw::Point2dArray& points) const {
    return cubic.intersectLine(*this, points);
}

void euProjectPointOnLine(const EUPoint2d& point, const EULine2d& line, EUPoint2d& output) {
    const double t = EUVector2d::dot(point - line._p, line._v);
    euPointPlusScaledVector(line._p, line._v, t, output);
}

double euSignedDistancePointToLine(const EUPoint2d& point, const EULine2d& line) {
    return EUVector2d::cross(line._v, point - line._p);
}

double euDistancePointToLine(const EUPoint2d& point, const EULine2d& line) {
    return std::fabs(euSignedDistancePointToLine(point, line));
}

void euReflectionAboutLine(EUAffine2d& output, double x, double y, const EUPoint2d& p) {
    // For a unit (x, y), a and b are the cosine and sine of twice the line's angle, and the
    // translation keeps p fixed. Direction (0, 1) through (2, 0) gives a = -1, b = 0, tx = 4, so x
    // maps to 4 - x.
    const double a = x * x - y * y;
    const double b = 2.0 * x * y;
    output.a = a;
    output.b = b;
    output.c = b;
    output.d = -a;
    output.tx = p._x - a * p._x - b * p._y;
    output.ty = p._y + a * p._y - b * p._x;
}
