// CurveFitter: Schneider's least-squares fit of cubic chains, iterative over a stack of ranges.
#include "geometry/CurveFitter.h"

#include "geometry/EUTolerance.h"

#include <cmath>

namespace pw {

namespace {

// Newton steps per range before it is split.
constexpr int kMaxNewtonSteps = 4;
// Handle lengths below this fall back to the two-point heuristic.
constexpr double kMinHandleLength = 1e-6;
// Stands in for an exactly singular least-squares system, relative to its diagonal.
constexpr double kSingularScale = 1e-11;
// A Newton step whose denominator is smaller than this would throw the parameter away.
constexpr double kMinNewtonDenominator = 1e-12;

double b0(double u) {
    const double v = 1.0 - u;
    return v * v * v;
}
double b1(double u) {
    const double v = 1.0 - u;
    return 3.0 * u * v * v;
}
double b2(double u) {
    return 3.0 * u * u * (1.0 - u);
}
double b3(double u) {
    return u * u * u;
}

EUVector2d normalized(EUVector2d v) {
    v.normalize();
    return v;
}

// v multiplied to the given length; a zero vector stays zero.
EUVector2d scaledTo(const EUVector2d& v, double length) {
    const double current = v.length();
    return current == 0.0 ? v : v * (length / current);
}

// De Casteljau on a copy of the control points, unclamped: Newton steps may leave [0, 1].
template <int Count> EUPoint2d bezierAt(const EUPoint2d (&control)[Count], double u) {
    EUPoint2d work[Count];
    for (int i = 0; i < Count; ++i)
        work[i] = control[i];
    for (int level = 1; level < Count; ++level) {
        for (int i = 0; i < Count - level; ++i)
            work[i].setLerp(work[i], work[i + 1], u);
    }
    return work[0];
}

} // namespace

bool CurveFitter::fit(std::span<const pf::PointD> run, double maxError,
                      std::vector<pf::PointD>& output) {
    if (run.empty())
        return false;
    _output = &output;
    _points.clear();
    _points.reserve(run.size());
    const double epsilon = EUTolerance::epsilon();
    for (const pf::PointD& point : run) {
        const EUPoint2d p(point.x, point.y);
        // Repeated samples give no tangent and no chord length.
        if (_points.empty() || !(EUPoint2d::distance(_points.back(), p) < epsilon))
            _points.push_back(p);
    }
    if (_points.size() < 2) {
        const EUPoint2d first = _points.front();
        const EUPoint2d last(run.back().x, run.back().y);
        const EUVector2d third = (last - first) / 3.0;
        emit(Cubic{{first, first + third, last - third, last}});
        return true;
    }

    const int n = static_cast<int>(_points.size());
    _u.resize(_points.size());
    _pending.clear();
    _pending.push_back(
        {0, n - 1, normalized(_points[1] - _points[0]),
         normalized(_points[static_cast<size_t>(n - 2)] - _points[static_cast<size_t>(n - 1)])});
    // Depth first, left range before right, so the cubics come out in stroke order; a stack
    // instead of recursion keeps long strokes that split at every point off the call stack.
    while (!_pending.empty()) {
        const Range range = _pending.back();
        _pending.pop_back();
        fitRange(range, maxError);
    }
    _output = nullptr;
    return true;
}

void CurveFitter::fitRange(const Range& range, double maxError) {
    const EUPoint2d& first = _points[static_cast<size_t>(range.first)];
    const EUPoint2d& last = _points[static_cast<size_t>(range.last)];
    if (range.last - range.first == 1) {
        const double third = EUPoint2d::distance(first, last) / 3.0;
        emit(Cubic{
            {first, first + range.leftTangent * third, last + range.rightTangent * third, last}});
        return;
    }

    chordLengthParameters(range.first, range.last);
    Cubic cubic = generateCubic(range);
    int splitPoint = 0;
    double error = maximumError(cubic, range.first, range.last, splitPoint);
    if (error < maxError) {
        emit(cubic);
        return;
    }
    if (error < maxError * maxError) {
        for (int step = 0; step < kMaxNewtonSteps; ++step) {
            reparameterize(cubic, range.first, range.last);
            cubic = generateCubic(range);
            error = maximumError(cubic, range.first, range.last, splitPoint);
            if (error < maxError) {
                emit(cubic);
                return;
            }
        }
    }

    const EUPoint2d& before = _points[static_cast<size_t>(splitPoint - 1)];
    const EUPoint2d& at = _points[static_cast<size_t>(splitPoint)];
    const EUPoint2d& after = _points[static_cast<size_t>(splitPoint + 1)];
    EUVector2d centre = normalized(0.5 * ((before - at) + (at - after)));
    // A stroke that turns straight back has no mean direction: arrive along the incoming chord.
    if (centre.length() == 0.0)
        centre = normalized(before - at);
    _pending.push_back({splitPoint, range.last, -1.0 * centre, range.rightTangent});
    _pending.push_back({range.first, splitPoint, range.leftTangent, centre});
}

void CurveFitter::chordLengthParameters(int first, int last) {
    _u[static_cast<size_t>(first)] = 0.0;
    for (int k = first + 1; k <= last; ++k) {
        _u[static_cast<size_t>(k)] = _u[static_cast<size_t>(k - 1)] +
                                     EUPoint2d::distance(_points[static_cast<size_t>(k)],
                                                         _points[static_cast<size_t>(k - 1)]);
    }
    // Consecutive points are distinct, so the total is positive.
    const double total = _u[static_cast<size_t>(last)];
    for (int k = first + 1; k <= last; ++k)
        _u[static_cast<size_t>(k)] /= total;
}

CurveFitter::Cubic CurveFitter::generateCubic(const Range& range) const {
    const EUPoint2d& first = _points[static_cast<size_t>(range.first)];
    const EUPoint2d& last = _points[static_cast<size_t>(range.last)];
    double c11 = 0.0;
    double c12 = 0.0;
    double c22 = 0.0;
    double x1 = 0.0;
    double x2 = 0.0;
    for (int k = range.first; k <= range.last; ++k) {
        const double u = _u[static_cast<size_t>(k)];
        const EUVector2d a1 = scaledTo(range.leftTangent, b1(u));
        const EUVector2d a2 = scaledTo(range.rightTangent, b2(u));
        c11 += EUVector2d::dot(a1, a1);
        c12 += EUVector2d::dot(a1, a2);
        c22 += EUVector2d::dot(a2, a2);
        const EUPoint2d& d = _points[static_cast<size_t>(k)];
        const double w0 = b0(u) + b1(u);
        const double w1 = b2(u) + b3(u);
        const EUVector2d tmp(d._x - (w0 * first._x + w1 * last._x),
                             d._y - (w0 * first._y + w1 * last._y));
        x1 += EUVector2d::dot(a1, tmp);
        x2 += EUVector2d::dot(a2, tmp);
    }
    double det = c11 * c22 - c12 * c12;
    if (det == 0.0)
        det = c11 * c22 * kSingularScale;
    const double alpha1 = det == 0.0 ? 0.0 : (x1 * c22 - x2 * c12) / det;
    const double alpha2 = det == 0.0 ? 0.0 : (c11 * x2 - c12 * x1) / det;

    if (alpha1 >= kMinHandleLength && alpha2 >= kMinHandleLength && std::isfinite(alpha1) &&
        std::isfinite(alpha2)) {
        return Cubic{{first, first + scaledTo(range.leftTangent, alpha1),
                      last + scaledTo(range.rightTangent, alpha2), last}};
    }
    // Handles the least squares cannot place (collinear or backward): a third of the chord.
    const double third = EUPoint2d::distance(first, last) / 3.0;
    return Cubic{
        {first, first + range.leftTangent * third, last + range.rightTangent * third, last}};
}

double CurveFitter::maximumError(const Cubic& cubic, int first, int last, int& splitPoint) const {
    splitPoint = first + (last - first + 1) / 2;
    double largest = 0.0;
    for (int k = first + 1; k < last; ++k) {
        const EUPoint2d p = bezierAt(cubic.p, _u[static_cast<size_t>(k)]);
        const EUVector2d deviation = p - _points[static_cast<size_t>(k)];
        const double squared = EUVector2d::dot(deviation, deviation);
        if (squared >= largest) {
            largest = squared;
            splitPoint = k;
        }
    }
    return largest;
}

void CurveFitter::reparameterize(const Cubic& cubic, int first, int last) {
    const EUPoint2d firstDerivative[3] = {EUPoint2d(3.0 * (cubic.p[1] - cubic.p[0])),
                                          EUPoint2d(3.0 * (cubic.p[2] - cubic.p[1])),
                                          EUPoint2d(3.0 * (cubic.p[3] - cubic.p[2]))};
    const EUPoint2d secondDerivative[2] = {
        EUPoint2d(2.0 * (firstDerivative[1] - firstDerivative[0])),
        EUPoint2d(2.0 * (firstDerivative[2] - firstDerivative[1]))};
    for (int k = first; k <= last; ++k) {
        double& u = _u[static_cast<size_t>(k)];
        const EUVector2d offset = bezierAt(cubic.p, u) - _points[static_cast<size_t>(k)];
        const EUVector2d d1(bezierAt(firstDerivative, u));
        const EUVector2d d2(bezierAt(secondDerivative, u));
        const double numerator = EUVector2d::dot(offset, d1);
        const double denominator = EUVector2d::dot(d1, d1) + EUVector2d::dot(offset, d2);
        // Where the curve has no usable curvature here, keep the parameter.
        if (std::abs(denominator) < kMinNewtonDenominator)
            continue;
        u -= numerator / denominator;
    }
}

void CurveFitter::emit(const Cubic& cubic) {
    for (const EUPoint2d& p : cubic.p)
        _output->push_back({p._x, p._y});
}

} // namespace pw
