// Cubic Bezier segments: evaluation, split, flatness, Simpson length, projection, crossings.
#include "geometry/EUCubicBezier2d.h"

#include "geometry/EUBox2d.h"
#include "geometry/EULine2d.h"
#include "geometry/EUResultCodes.h"
#include "geometry/EUSegment2d.h"
#include "geometry/EUTolerance.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxBernsteinDegree = 20;
constexpr int kReferenceIntervals = 1000;
constexpr int kFirstIntervals = 10;
constexpr int kMaxFalsePositionSteps = 200;
constexpr int kMaxNewtonIterations = 100;
constexpr int kMaxSubdivisionDepth = 150;
// Bisections of a projection: a parameter interval of 2^-50, below what rounding parts.
constexpr int kMaxProjectionDepth = 50;
constexpr int kMaxFootSteps = 100;

// The first derivative in power form, c0 + c1 t + c2 t^2. The arc length samples the speed
// thousands of times per curve; two Horner steps are several times cheaper than the Bernstein
// tables and agree with them to rounding.
struct SpeedPolynomial {
    explicit SpeedPolynomial(const EUCubicBezier2d& c) {
        const EUVector2d d0 = c._p1 - c._p0;
        const EUVector2d d1 = c._p2 - c._p1;
        const EUVector2d d2 = c._p3 - c._p2;
        c0x = 3.0 * d0._x;
        c0y = 3.0 * d0._y;
        c1x = 6.0 * (d1._x - d0._x);
        c1y = 6.0 * (d1._y - d0._y);
        c2x = 3.0 * (d0._x - 2.0 * d1._x + d2._x);
        c2y = 3.0 * (d0._y - 2.0 * d1._y + d2._y);
    }

    double operator()(double t) const {
        const double x = (c2x * t + c1x) * t + c0x;
        const double y = (c2y * t + c1y) * t + c0y;
        return std::sqrt(x * x + y * y);
    }

    double c0x, c0y, c1x, c1y, c2x, c2y;
};

// Composite Simpson's rule over [a, b] with n double intervals.
double simpson(const SpeedPolynomial& speed, int n, double a, double b) {
    n = std::max(n, 1);
    const double h = (b - a) / (2.0 * n);
    double odd = 0.0;
    double even = 0.0;
    for (int i = 1; i < 2 * n; i += 2)
        odd += speed(a + i * h);
    for (int i = 2; i < 2 * n; i += 2)
        even += speed(a + i * h);
    return (speed(a) + 4.0 * odd + 2.0 * even + speed(b)) * h / 3.0;
}

EUPoint2d combine(const double* basis, const EUPoint2d* points, int count) {
    EUPoint2d result;
    for (int i = 0; i < count; ++i) {
        result._x += basis[i] * points[i]._x;
        result._y += basis[i] * points[i]._y;
    }
    return result;
}

// Wraps a Newton step of a closed curve into [0, 1).
double wrapParameter(double t) {
    if (t < 0.0) {
        t = t + std::floor(-t) + 1.0;
        return t == 1.0 ? 0.0 : t;
    }
    if (t > 1.0)
        return t - std::floor(t - 1.0) - 1.0;
    return t;
}

// The squared distance |B(t) - q|^2 from q to a cubic, a polynomial of degree 6, in Bernstein
// form on a parameter interval: its coefficients bound it from below (the curve of values lies in
// their convex hull), and their differences are the derivative's coefficients, whose changes of
// sign bound how many times the distance turns.
struct SquaredDistancePiece {
    double c[7];
    double low;
    double high;

    double lowerBound() const { return *std::min_element(c, c + 7); }

    // Changes of sign along c[i + 1] - c[i], zeros skipped; `firstFalls` tells whether the first
    // nonzero difference is negative.
    int turnsBound(bool& firstFalls) const {
        int changes = 0;
        int sign = 0;
        firstFalls = false;
        for (int i = 0; i < 6; ++i) {
            const double step = c[i + 1] - c[i];
            const int s = (step > 0.0) - (step < 0.0);
            if (s == 0)
                continue;
            if (sign == 0)
                firstFalls = s < 0;
            else if (s != sign)
                ++changes;
            sign = s;
        }
        return changes;
    }

    // De Casteljau at the middle; the shared coefficient is the value there.
    void split(SquaredDistancePiece& left, SquaredDistancePiece& right) const {
        double work[7];
        std::copy(c, c + 7, work);
        left.c[0] = work[0];
        right.c[6] = work[6];
        for (int level = 1; level <= 6; ++level) {
            for (int i = 0; i + level <= 6; ++i)
                work[i] = 0.5 * (work[i] + work[i + 1]);
            left.c[level] = work[0];
            right.c[6 - level] = work[6 - level];
        }
        const double middle = 0.5 * (low + high);
        left.low = low;
        left.high = right.low = middle;
        right.high = high;
    }
};

// The nearest point of a cubic to q among the ends and the feet of perpendiculars from q (the
// minima of the squared distance D). Bisects the parameter range in Bernstein form, dropping every
// piece whose lower bound cannot beat the nearest point found so far; a piece where D falls then
// rises once holds exactly one foot, found by Newton's method on D' kept inside the piece. Only
// the few pieces near the nearest point are ever split, so most curves cost a handful of steps.
class NearestFootSearch {
public:
    NearestFootSearch(const EUCubicBezier2d& cubic, const EUPoint2d& q) {
        // B(t) - q = a t^3 + b t^2 + c t + d.
        _d = cubic._p0 - q;
        _c = 3.0 * (cubic._p1 - cubic._p0);
        _b = 3.0 * ((cubic._p2 - cubic._p1) - (cubic._p1 - cubic._p0));
        _a = (cubic._p3 - cubic._p0) - 3.0 * (cubic._p2 - cubic._p1);
        using V = EUVector2d;
        // D'/2 = B' . (B - q) in power form.
        _slope[0] = V::dot(_c, _d);
        _slope[1] = 2.0 * V::dot(_b, _d) + V::dot(_c, _c);
        _slope[2] = 3.0 * (V::dot(_a, _d) + V::dot(_b, _c));
        _slope[3] = 4.0 * V::dot(_a, _c) + 2.0 * V::dot(_b, _b);
        _slope[4] = 5.0 * V::dot(_a, _b);
        _slope[5] = 3.0 * V::dot(_a, _a);

        const V p[4] = {cubic._p0 - q, cubic._p1 - q, cubic._p2 - q, cubic._p3 - q};
        _whole = {{V::dot(p[0], p[0]), V::dot(p[0], p[1]),
                   (6.0 * V::dot(p[0], p[2]) + 9.0 * V::dot(p[1], p[1])) / 15.0,
                   (V::dot(p[0], p[3]) + 9.0 * V::dot(p[1], p[2])) / 10.0,
                   (6.0 * V::dot(p[1], p[3]) + 9.0 * V::dot(p[2], p[2])) / 15.0,
                   V::dot(p[2], p[3]), V::dot(p[3], p[3])},
                  0.0,
                  1.0};
        // Rounding leaves the coefficients a few units in the last place of the largest |p_i|^2
        // apart from the exact ones; a piece whose bound lies within a margin of that below the
        // best is not measurably nearer, and dropping it keeps a curve along a circle about q
        // from being split wherever rounding makes its distance wobble.
        double largest = 0.0;
        for (const V& v : p)
            largest = std::max(largest, V::dot(v, v));
        _noise = 1e-14 * largest;
    }

    // Of points found equally near, the one with the smaller parameter.
    double nearestParameter() {
        consider(0.0);
        consider(1.0);
        search(_whole, 0);
        return _bestT;
    }

private:
    void consider(double t) {
        const double x = ((_a._x * t + _b._x) * t + _c._x) * t + _d._x;
        const double y = ((_a._y * t + _b._y) * t + _c._y) * t + _d._y;
        const double squared = x * x + y * y;
        if (squared < _bestSquared || (squared == _bestSquared && t < _bestT)) {
            _bestT = t;
            _bestSquared = squared;
        }
    }

    void search(const SquaredDistancePiece& piece, int depth) {
        if (piece.lowerBound() > _bestSquared - _noise)
            return;
        bool firstFalls = false;
        const int changes = piece.turnsBound(firstFalls);
        if (changes == 0 || (changes == 1 && !firstFalls)) {
            // D is monotone, or rises then falls: the nearer end is the nearest point.
            consider(piece.c[0] <= piece.c[6] ? piece.low : piece.high);
            return;
        }
        if (changes == 1) {
            consider(footBetween(piece.low, piece.high));
            return;
        }
        // The middle keeps the best at least as near as every split point, so that pieces
        // beside the nearest point fall away early. At the depth limit it stands for a cluster
        // of feet narrower than rounding can part.
        consider(0.5 * (piece.low + piece.high));
        if (depth >= kMaxProjectionDepth)
            return;
        SquaredDistancePiece left;
        SquaredDistancePiece right;
        piece.split(left, right);
        search(left, depth + 1);
        search(right, depth + 1);
    }

    double slopeAt(double t) const {
        double value = _slope[5];
        for (int i = 4; i >= 0; --i)
            value = value * t + _slope[i];
        return value;
    }

    double slopeDerivativeAt(double t) const {
        double value = 5.0 * _slope[5];
        for (int i = 4; i >= 1; --i)
            value = value * t + double(i) * _slope[i];
        return value;
    }

    // The one root of D' in [low, high], where D' rises through 0: Newton's steps, a bisection
    // wherever a step would leave the bracket.
    double footBetween(double low, double high) const {
        double t = 0.5 * (low + high);
        for (int step = 0; step < kMaxFootSteps; ++step) {
            const double value = slopeAt(t);
            if (value == 0.0)
                return t;
            if (value < 0.0)
                low = t;
            else
                high = t;
            double next = t - value / slopeDerivativeAt(t);
            // Also taken for a curvature of 0 or a NaN step.
            if (!(next > low && next < high))
                next = 0.5 * (low + high);
            if (std::fabs(next - t) <= 1e-15 || next == low || next == high)
                return next;
            t = next;
        }
        return t;
    }

    EUVector2d _a, _b, _c, _d;
    double _slope[6];
    SquaredDistancePiece _whole;
    double _noise = 0.0;
    double _bestT = 0.0;
    double _bestSquared = INFINITY;
};

// Newton's method from t on f(t) = dot(B'(t), B(t) - q), whose roots are the feet of
// perpendiculars from q; an end point nearer than the foot it settles on wins.
void newtonProjection(const EUCubicBezier2d& cubic, const EUPoint2d& q, double t, bool closed,
                      EUPoint2d& point, double& parameter) {
    const double epsilon = EUTolerance::epsilon();
    // `pointT` is the parameter `point` was evaluated at.
    cubic.pointAt(t, point);
    double pointT = t;
    for (int iteration = 0; iteration < kMaxNewtonIterations; ++iteration) {
        EUVector2d d1;
        EUVector2d d2;
        cubic.pointAt(t, point);
        pointT = t;
        cubic.derivativeAt(t, d1);
        cubic.secondDerivativeAt(t, d2);
        const EUVector2d r = point - q;
        const double rLength = r.length();
        const double d1Length = d1.length();
        if (epsilon > rLength || epsilon > d1Length)
            break;
        const double num = EUVector2d::dot(d1, r);
        if (std::fabs(num) / (d1Length * rLength) < 1e-6)
            break;
        const double den = EUVector2d::dot(d2, r) + d1Length * d1Length;
        if (epsilon > std::fabs(den))
            break;
        double next = t - num / den;
        next = closed ? wrapParameter(next) : std::clamp(next, 0.0, 1.0);
        const bool converged = std::fabs(next - t) < 1e-11;
        t = next;
        if (converged) {
            // The step is below rounding: report the new parameter with the point already found.
            pointT = t;
            break;
        }
    }
    parameter = pointT;

    // Newton may settle on a local minimum; an end point that is nearer wins.
    const double r = EUPoint2d::distance(q, point);
    const double d0 = EUPoint2d::distance(q, cubic._p0);
    const double d3 = EUPoint2d::distance(q, cubic._p3);
    if (d3 >= d0 && r > d0) {
        point = cubic._p0;
        parameter = 0.0;
    } else if (d3 < d0 && r > d3) {
        point = closed ? cubic._p0 : cubic._p3;
        parameter = closed ? 0.0 : 1.0;
    }
}

// True when the line crosses the box or touches it. Corners on the line count on both sides, so
// that a crossing at a piece's end point (a split point, or the curve's own end) still reaches a
// flat piece; with the strict test both pieces beside such a crossing are pruned and a line
// through the middle of an S curve finds nothing. A box lying wholly on the line is still
// pruned: a curve running along the line has no crossing point.
bool boxMeetsLine(const EUBox2d& box, const EULine2d& line) {
    const EUPoint2d corners[4] = {box.min(), box.max(), EUPoint2d(box.max()._x, box.min()._y),
                                  EUPoint2d(box.min()._x, box.max()._y)};
    bool left = false;
    bool right = false;
    bool on = false;
    for (const EUPoint2d& corner : corners) {
        const double side = euSignedDistancePointToLine(corner, line);
        left = left || side > 0.0;
        right = right || side < 0.0;
        on = on || side == 0.0;
    }
    return (left && right) || (on && (left || right));
}

// Bisects until the pieces are flat or smaller than epsilon, appending crossings in curve order.
void appendLineCrossings(const EUCubicBezier2d& cubic, const EULine2d& line, int depth,
                         pw::Point2dArray& points) {
    if (depth > kMaxSubdivisionDepth)
        return;
    EUBox2d box;
    cubic.controlBox(box);
    if (!boxMeetsLine(box, line))
        return;
    const double epsilon = EUTolerance::epsilon();
    if (EUPoint2d::coincides(box.min(), box.max())) {
        EUPoint2d center;
        box.center(center);
        EUPoint2d foot;
        euProjectPointOnLine(center, line, foot);
        EUPoint2d crossing;
        crossing.setMidpoint(center, foot);
        points.push_back(crossing);
        return;
    }
    EUSegment2d chord;
    if (cubic.toSegment(epsilon, chord) == kEUSuccess) {
        euIntersectSegmentLineInto(chord, line, points);
        return;
    }
    EUCubicBezier2d left;
    EUCubicBezier2d right;
    cubic.split(0.5, left, right);
    appendLineCrossings(left, line, depth + 1, points);
    appendLineCrossings(right, line, depth + 1, points);
}

} // namespace

void euBernstein(int n, double t, double* basis) {
    if (n < 0 || n > kMaxBernsteinDegree)
        return;
    double factorial[kMaxBernsteinDegree + 1];
    double tPower[kMaxBernsteinDegree + 1];
    double uPower[kMaxBernsteinDegree + 1];
    factorial[0] = tPower[0] = uPower[0] = 1.0;
    const double u = 1.0 - t;
    for (int i = 1; i <= n; ++i) {
        factorial[i] = factorial[i - 1] * i;
        tPower[i] = tPower[i - 1] * t;
        uPower[i] = uPower[i - 1] * u;
    }
    for (int i = 0; i <= n; ++i)
        basis[i] = factorial[n] / (factorial[i] * factorial[n - i]) * tPower[i] * uPower[n - i];
}

void EUCubicBezier2d::setFromSegment(const EUSegment2d& segment) {
    const EUVector2d d = segment._end - segment._start;
    set(segment._start, segment._start + d / 3.0, segment._start + 2.0 * d / 3.0, segment._end);
}

void EUCubicBezier2d::pointAt(double t, EUPoint2d& output) const {
    if (t <= 0.0) {
        output = _p0;
        return;
    }
    if (t >= 1.0) {
        output = _p3;
        return;
    }
    double basis[4];
    euBernstein(3, t, basis);
    const EUPoint2d points[4] = {_p0, _p1, _p2, _p3};
    output = combine(basis, points, 4);
}

void EUCubicBezier2d::derivativeAt(double t, EUVector2d& output) const {
    const EUPoint2d d[3] = {EUPoint2d(_p1 - _p0), EUPoint2d(_p2 - _p1), EUPoint2d(_p3 - _p2)};
    if (t <= 0.0) {
        output = 3.0 * EUVector2d(d[0]);
        return;
    }
    if (t >= 1.0) {
        output = 3.0 * EUVector2d(d[2]);
        return;
    }
    double basis[3];
    euBernstein(2, t, basis);
    output = 3.0 * EUVector2d(combine(basis, d, 3));
}

void EUCubicBezier2d::secondDerivativeAt(double t, EUVector2d& output) const {
    const EUPoint2d d[2] = {EUPoint2d((_p0 - _p1) + (_p2 - _p1)),
                            EUPoint2d((_p1 - _p2) + (_p3 - _p2))};
    if (t <= 0.0) {
        output = 6.0 * EUVector2d(d[0]);
        return;
    }
    if (t >= 1.0) {
        output = 6.0 * EUVector2d(d[1]);
        return;
    }
    double basis[2];
    euBernstein(1, t, basis);
    output = 6.0 * EUVector2d(combine(basis, d, 2));
}

double EUCubicBezier2d::speedAt(double t) const {
    const EUPoint2d d[3] = {EUPoint2d(_p1 - _p0), EUPoint2d(_p2 - _p1), EUPoint2d(_p3 - _p2)};
    double basis[3];
    euBernstein(2, t, basis);
    return 3.0 * EUVector2d(combine(basis, d, 3)).length();
}

void EUCubicBezier2d::split(double t, EUCubicBezier2d& left, EUCubicBezier2d& right) const {
    if (t <= 0.0) {
        right = *this;
        left.set(_p0, _p0, _p0, _p0);
        return;
    }
    if (t >= 1.0) {
        left = *this;
        right.set(_p3, _p3, _p3, _p3);
        return;
    }
    EUPoint2d q0, q1, q2, s0, s1, m;
    q0.setLerp(_p0, _p1, t);
    q1.setLerp(_p1, _p2, t);
    q2.setLerp(_p2, _p3, t);
    s0.setLerp(q0, q1, t);
    s1.setLerp(q1, q2, t);
    m.setLerp(s0, s1, t);
    // Copies first: either output may be this curve.
    const EUPoint2d p0 = _p0;
    const EUPoint2d p3 = _p3;
    left.set(p0, q0, s0, m);
    right.set(m, s1, q2, p3);
}

double EUCubicBezier2d::controlPolygonLength() const {
    return EUPoint2d::distance(_p0, _p1) + EUPoint2d::distance(_p1, _p2) +
           EUPoint2d::distance(_p2, _p3);
}

void EUCubicBezier2d::controlBox(EUBox2d& output) const {
    output.setPoints(_p0, _p1);
    output.addPoint(_p2);
    output.addPoint(_p3);
}

bool EUCubicBezier2d::isClosed(double tolerance) const {
    return tolerance > EUPoint2d::distance(_p0, _p3);
}

bool EUCubicBezier2d::isFlat(double tolerance) const {
    const double chord = EUPoint2d::distance(_p0, _p3);
    if (std::fabs(chord - controlPolygonLength()) >= tolerance)
        return false;
    EULine2d line;
    if (EUTolerance::epsilon() > chord || line.setThroughPoints(_p0, _p3) != kEUSuccess) {
        EUPoint2d m;
        m.setMidpoint(_p0, _p3);
        return EUPoint2d::distance(m, _p1) < tolerance && EUPoint2d::distance(m, _p2) < tolerance;
    }
    return euDistancePointToLine(_p1, line) < tolerance &&
           euDistancePointToLine(_p2, line) < tolerance;
}

int EUCubicBezier2d::toSegment(double tolerance, EUSegment2d& output) const {
    if (!isFlat(tolerance))
        return kEUDegenerate;
    output.set(_p0, _p3);
    return kEUSuccess;
}

double EUCubicBezier2d::simpsonLength(int n, double a, double b) const {
    return simpson(SpeedPolynomial(*this), n, a, b);
}

double EUCubicBezier2d::lengthWithIntervals(int& intervals) const {
    const SpeedPolynomial speed(*this);
    const double epsilon = EUTolerance::epsilon();
    const double reference = simpson(speed, kReferenceIntervals, 0.0, 1.0);
    // No sum comes near a NaN or infinite reference: answer what the search would end with
    // without running it (half a million speed samples).
    if (!std::isfinite(reference)) {
        intervals = kReferenceIntervals;
        return simpson(speed, kReferenceIntervals - 1, 0.0, 1.0);
    }
    double length = 0.0;
    int n = kFirstIntervals;
    for (; n < kReferenceIntervals; ++n) {
        length = simpson(speed, n, 0.0, 1.0);
        if (epsilon > std::fabs(reference - length))
            break;
    }
    intervals = n;
    return length;
}

double EUCubicBezier2d::length() const {
    int intervals;
    return lengthWithIntervals(intervals);
}

double EUCubicBezier2d::parameterAtLength(double length) const {
    int intervals;
    const double total = lengthWithIntervals(intervals);
    return parameterAtLength(length, total, intervals);
}

double EUCubicBezier2d::parameterAtLength(double length, double total, int intervals) const {
    if (length <= 0.0)
        return 0.0;
    // Written so that a NaN length or curve also ends here rather than in the iteration.
    if (!(length < total))
        return 1.0;
    const SpeedPolynomial speed(*this);
    const double epsilon = EUTolerance::epsilon();
    // False position keeps the target bracketed: low.length < length <= high.length.
    double lowT = 0.0, lowLength = 0.0;
    double highT = 1.0, highLength = total;
    double t = 0.0;
    for (int step = 0; step < kMaxFalsePositionSteps; ++step) {
        t = (length - lowLength) * (highT - lowT) / (highLength - lowLength) + lowT;
        const double s = simpson(speed, intervals, 0.0, t);
        if (length > s) {
            lowT = t;
            lowLength = s;
        } else {
            highT = t;
            highLength = s;
        }
        if (std::fabs(length - s) < epsilon)
            break;
    }
    return t;
}

void EUCubicBezier2d::project(const EUPoint2d& q, const double* startParameter, EUPoint2d* nearest,
                              double* parameter, double* distance) const {
    const double epsilon = EUTolerance::epsilon();
    const bool closed = isClosed(epsilon);
    EUPoint2d point;
    double t = 0.0;
    if (startParameter) {
        newtonProjection(*this, q, *startParameter, closed, point, t);
    } else {
        t = NearestFootSearch(*this, q).nearestParameter();
        pointAt(t, point);
    }
    const auto takeStart = [&] {
        point = _p0;
        t = 0.0;
    };
    const auto takeEnd = [&] {
        if (closed) {
            takeStart();
            return;
        }
        point = _p3;
        t = 1.0;
    };

    // A point within epsilon of an end is that end, so that callers see exact parameters 0 and 1.
    const double a = EUPoint2d::distance(point, _p0);
    const double b = EUPoint2d::distance(point, _p3);
    if (b >= a && epsilon > a)
        takeStart();
    else if (b < a && epsilon > b)
        takeEnd();

    if (nearest)
        *nearest = point;
    if (parameter)
        *parameter = t;
    if (distance)
        *distance = EUPoint2d::distance(q, point);
}

double EUCubicBezier2d::projectParameter(const EUPoint2d& point) const {
    double t = 0.0;
    project(point, nullptr, nullptr, &t, nullptr);
    return t;
}

double EUCubicBezier2d::distanceToPoint(const EUPoint2d& point) const {
    double d = 0.0;
    project(point, nullptr, nullptr, nullptr, &d);
    return d;
}

int EUCubicBezier2d::intersectLine(const EULine2d& line, pw::Point2dArray& points) const {
    const std::size_t before = points.size();
    appendLineCrossings(*this, line, 1, points);
    return static_cast<int>(points.size() - before);
}

int EUCubicBezier2d::intersectSegment(const EUSegment2d& segment, pw::Point2dArray& points) const {
    EUBox2d curveBox;
    EUBox2d segmentBox;
    controlBox(curveBox);
    segment.box(segmentBox);
    if (!EUBox2d::overlaps(curveBox, segmentBox))
        return 0;
    EULine2d carrier;
    if (carrier.setFromSegment(segment) != kEUSuccess) {
        EUPoint2d m;
        segment.midpoint(m);
        EUPoint2d projected;
        double d = 0.0;
        project(m, nullptr, &projected, nullptr, &d);
        if (!(d < EUTolerance::epsilon()))
            return 0;
        EUPoint2d crossing;
        crossing.setMidpoint(m, projected);
        points.push_back(crossing);
        return 1;
    }
    pw::Point2dArray crossings;
    intersectLine(carrier, crossings);
    int appended = 0;
    for (const EUPoint2d& p : crossings) {
        if (segment.contains(p)) {
            points.push_back(p);
            ++appended;
        }
    }
    return appended;
}

double euDistancePointToCubic(const EUPoint2d& point, const EUCubicBezier2d& cubic) {
    return cubic.distanceToPoint(point);
}

void euProjectPointOnCubic(const EUPoint2d& point, const EUCubicBezier2d& cubic,
                           EUPoint2d& output) {
    cubic.project(point, nullptr, &output, nullptr, nullptr);
}
