// A cubic Bezier segment in double precision: evaluation, length, nearest point, crossings.
#pragma once

#include "geometry/EUPoint2d.h"

class EUSegment2d;
class EULine2d;
class EUBox2d;

// Control points P0 (start), P1, P2 (handles) and P3 (end); the curve is defined for t in [0, 1]
// and every evaluation clamps t to that range. Tolerances named epsilon are EUTolerance::epsilon().
class EUCubicBezier2d {
public:
    EUPoint2d _p0;
    EUPoint2d _p1;
    EUPoint2d _p2;
    EUPoint2d _p3;

    constexpr EUCubicBezier2d() = default;
    constexpr EUCubicBezier2d(const EUPoint2d& p0, const EUPoint2d& p1, const EUPoint2d& p2,
                              const EUPoint2d& p3)
        : _p0(p0), _p1(p1), _p2(p2), _p3(p3) {}

    constexpr void set(const EUPoint2d& p0, const EUPoint2d& p1, const EUPoint2d& p2,
                       const EUPoint2d& p3) {
        _p0 = p0;
        _p1 = p1;
        _p2 = p2;
        _p3 = p3;
    }
    constexpr void setP0(const EUPoint2d& p) { _p0 = p; }
    constexpr void setP1(const EUPoint2d& p) { _p1 = p; }
    constexpr void setP2(const EUPoint2d& p) { _p2 = p; }
    constexpr void setP3(const EUPoint2d& p) { _p3 = p; }
    constexpr EUPoint2d p0() const { return _p0; }
    constexpr EUPoint2d p1() const { return _p1; }
    constexpr EUPoint2d p2() const { return _p2; }
    constexpr EUPoint2d p3() const { return _p3; }

    // The straight cubic of the segment, handles at its thirds.
    void setFromSegment(const EUSegment2d& segment);

    // P0 for t <= 0, P3 for t >= 1, else the point at t.
    void pointAt(double t, EUPoint2d& output) const;
    // First derivative dB/dt (not normalised); the end values for t outside (0, 1).
    void derivativeAt(double t, EUVector2d& output) const;
    // Second derivative; the end values for t outside (0, 1).
    void secondDerivativeAt(double t, EUVector2d& output) const;
    // Length of the first derivative at t, without clamping t.
    double speedAt(double t) const;

    // De Casteljau split into L (P0 side) and R. t <= 0: L is four copies of P0 and R the curve;
    // t >= 1: L is the curve and R four copies of P3.
    void split(double t, EUCubicBezier2d& left, EUCubicBezier2d& right) const;

    // |P0P1| + |P1P2| + |P2P3|.
    double controlPolygonLength() const;
    void controlBox(EUBox2d& output) const;
    // True when P0 and P3 are closer than the tolerance.
    bool isClosed(double tolerance) const;
    // True when the control polygon is within the tolerance of the chord's length and both
    // handles lie within the tolerance of the chord's line (of its midpoint for a closed curve).
    bool isFlat(double tolerance) const;
    // kEUSuccess and the chord (P0, P3) when flat within the tolerance; else kEUDegenerate and
    // output untouched.
    int toSegment(double tolerance, EUSegment2d& output) const;

    // Composite Simpson integral of the speed over [a, b] with n double intervals (2 n + 1
    // samples).
    double simpsonLength(int n, double a, double b) const;
    // Arc length by Simpson's rule: the smallest n from 10 whose sum lies within epsilon of the
    // n = 1000 reference (999 when none does), returned in `intervals` for the inverse to reuse.
    // Cost grows with n squared, bounded by the cap also on cusps.
    double lengthWithIntervals(int& intervals) const;
    double length() const;
    // The parameter at which the arc length from P0 reaches L: 0 for L <= 0, 1 for L at or beyond
    // the length, else found by false position to within epsilon of L (at most 200 steps).
    double parameterAtLength(double length) const;
    // The same for a caller that already measured the curve: `total` and `intervals` as
    // lengthWithIntervals gave them.
    double parameterAtLength(double length, double total, int intervals) const;

    // The nearest point of the curve to q: without a start parameter the nearest of the ends and
    // every foot of a perpendicular from q (each interval of the parameter that could hold a
    // nearer point is searched, so never a merely local nearest point); from a start parameter the one Newton's method reaches, or an end point
    // when that is nearer. Either is snapped to an end point within epsilon of it. A closed curve
    // wraps its parameter and reports P0 (t = 0) for either end. Each output may be null.
    void project(const EUPoint2d& q, const double* startParameter, EUPoint2d* nearest,
                 double* parameter, double* distance) const;
    double projectParameter(const EUPoint2d& point) const;
    double distanceToPoint(const EUPoint2d& point) const;

    // Appends the crossings with the line in curve order, by subdividing to flat pieces (at most
    // 150 levels). A crossing at the curve's end or at a subdivision point is found, the latter
    // possibly twice (no deduplication); a curve running along the line has no crossing.
    // Returns how many were appended.
    int intersectLine(const EULine2d& line, pw::Point2dArray& points) const;
    // The same for a straight segment, keeping the crossings the segment contains; a degenerate
    // segment yields its midpoint when the curve passes within epsilon of it.
    int intersectSegment(const EUSegment2d& segment, pw::Point2dArray& points) const;

    friend constexpr bool operator==(const EUCubicBezier2d&, const EUCubicBezier2d&) = default;
};

// Fills basis[0..n] with the Bernstein polynomials of degree n (0 to 20) at t; does nothing for
// a degree outside that range.
void euBernstein(int n, double t, double* basis);

double euDistancePointToCubic(const EUPoint2d& point, const EUCubicBezier2d& cubic);
// output = the nearest point of the cubic to the point.
void euProjectPointOnCubic(const EUPoint2d& point, const EUCubicBezier2d& cubic, EUPoint2d& output);
