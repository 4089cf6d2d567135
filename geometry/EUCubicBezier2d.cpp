// Cubic Bezier segments (bodies to come).
#include "geometry/EUCubicBezier2d.h"

#include "geometry/EUBox2d.h"
#include "geometry/EULine2d.h"
#include "geometry/EUResultCodes.h"
#include "geometry/EUSegment2d.h"

void EUCubicBezier2d::setFromSegment(const EUSegment2d& segment) {
    _p0 = segment._start;
    _p3 = segment._end;
}
void EUCubicBezier2d::pointAt(double, EUPoint2d& output) const { output = _p0; }
void EUCubicBezier2d::derivativeAt(double, EUVector2d& output) const { output = {}; }
void EUCubicBezier2d::secondDerivativeAt(double, EUVector2d& output) const { output = {}; }
double EUCubicBezier2d::speedAt(double) const { return 0.0; }
void EUCubicBezier2d::split(double, EUCubicBezier2d& left, EUCubicBezier2d& right) const {
    left = right = *this;
}
double EUCubicBezier2d::controlPolygonLength() const { return 0.0; }
void EUCubicBezier2d::controlBox(EUBox2d& output) const { output.setPoints(_p0, _p3); }
bool EUCubicBezier2d::isClosed(double) const { return false; }
bool EUCubicBezier2d::isFlat(double) const { return false; }
int EUCubicBezier2d::toSegment(double, EUSegment2d&) const { return kEUDegenerate; }
double EUCubicBezier2d::simpsonLength(int, double, double) const { return 0.0; }
double EUCubicBezier2d::lengthWithIntervals(int& intervals) const {
    intervals = 10;
    return 0.0;
}
double EUCubicBezier2d::length() const { return 0.0; }
double EUCubicBezier2d::parameterAtLength(double) const { return 0.0; }
void EUCubicBezier2d::project(const EUPoint2d&, const double*, EUPoint2d*, double*,
                              double*) const {}
double EUCubicBezier2d::projectParameter(const EUPoint2d&) const { return 0.0; }
double EUCubicBezier2d::distanceToPoint(const EUPoint2d&) const { return 0.0; }
int EUCubicBezier2d::intersectLine(const EULine2d&, EUPoint2dArray&) const { return 0; }
int EUCubicBezier2d::intersectSegment(const EUSegment2d&, EUPoint2dArray&) const { return 0; }
void euBernstein(int, double, double*) {}
double euDistancePointToCubic(const EUPoint2d&, const EUCubicBezier2d&) { return 0.0; }
void euProjectPointOnCubic(const EUPoint2d& point, const EUCubicBezier2d&, EUPoint2d& output) {
    output = point;
}
