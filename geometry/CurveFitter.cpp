// CurveFitter: Schneider's least-squares fit of cubic chains, iterative over a stack of ranges.
#include "geometry/CurveFitter.h"

#include "geometry/EUTolerance.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
// Curve samples per tolerance of control polygon length when a cubic is checked against its
// polyline; the samples are held to 3/4 of the tolerance.
constexpr double kSamplesPerTolerance = 2.0;
// Beyond this many samples the spacing grows and the samples are held closer to the polyline,
// so a long piece under a tiny tolerance is split rather than sampled without end.
constexpr int kMaxSamples = 4096;
// Of the tolerance, the distance below which consecutive points count as one.
constexpr double kMergeShare = 1e-3;
// Polyline segments on either side of a sample's chord-length position searched first.
constexpr int kNearSegments = 2;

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
    _tolerance = std::sqrt(std::max(maxError, 0.0));
    // Repeated samples give no tangent and no chord length. Near ones are merged too, but never
    // at a distance that matters against the tolerance: a small outline's points lie closer
    // together than the fixed epsilon.
    const double mergeDistance = std::min(EUTolerance::epsilon(), kMergeShare * _tolerance);
    for (const pf::PointD& point : run) {
        const EUPoint2d p(point.x, point.y);
        if (_points.empty() || EUPoint2d::distance(_points.back(), p) > mergeDistance)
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
    _arcLength.resize(_points.size());
    _arcLength[0] = 0.0;
    for (size_t k = 1; k < _points.size(); ++k)
        _arcLength[k] = _arcLength[k - 1] + EUPoint2d::distance(_points[k], _points[k - 1]);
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
    int splitPoint = 0;
    if (range.last - range.first == 1) {
        const double third = EUPoint2d::distance(first, last) / 3.0;
        const Cubic guided{
            {first, first + range.leftTangent * third, last + range.rightTangent * third, last}};
        // Tangents far off the chord would bow a long segment out of the tolerance.
        double error = 0.0;
        if (!emitWhenFollowing(guided, range, maxError, error, splitPoint))
            emitStraight(range.first, range.last);
        return;
    }
    if (withinChord(range.first, range.last)) {
        emitStraight(range.first, range.last);
        return;
    }

    chordLengthParameters(range.first, range.last);
    Cubic cubic = generateCubic(range);
    double error = 0.0;
    if (emitWhenFollowing(cubic, range, maxError, error, splitPoint))
        return;
    if (error < maxError * maxError) {
        for (int step = 0; step < kMaxNewtonSteps; ++step) {
            reparameterize(cubic, range.first, range.last);
            cubic = generateCubic(range);
            if (emitWhenFollowing(cubic, range, maxError, error, splitPoint))
                return;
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

bool CurveFitter::emitWhenFollowing(const Cubic& cubic, const Range& range, double maxError,
                                    double& error, int& splitPoint) {
    error = maximumError(cubic, range.first, range.last, splitPoint);
    if (error >= maxError)
        return false;
    if (!followsPolyline(cubic, range.first, range.last, splitPoint))
        return false;
    emit(cubic);
    return true;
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

    // A handle longer than the chord only serves to pass exactly through a few points by a
    // swing far outside them.
    const double chord = EUPoint2d::distance(first, last);
    if (alpha1 >= kMinHandleLength && alpha2 >= kMinHandleLength && alpha1 <= chord &&
        alpha2 <= chord) {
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

bool CurveFitter::followsPolyline(const Cubic& cubic, int first, int last, int& splitPoint) const {
    // Consecutive samples lie at most controlLength / samples apart along the curve (the
    // control polygon is longer than the curve), so every point of the curve lies within half
    // that spacing of a sample: samples held within the tolerance less half the spacing keep
    // the whole curve within the tolerance.
    const double controlLength = EUPoint2d::distance(cubic.p[0], cubic.p[1]) +
                                 EUPoint2d::distance(cubic.p[1], cubic.p[2]) +
                                 EUPoint2d::distance(cubic.p[2], cubic.p[3]);
    const double wanted = std::ceil(kSamplesPerTolerance * controlLength / _tolerance);
    const int samples = static_cast<int>(std::clamp(wanted, 2.0, double(kMaxSamples)));
    const double allowed = _tolerance - 0.5 * controlLength / samples;
    if (!(allowed > 0.0)) { // a tolerance of 0, or a piece too long for it: split in the middle
        splitPoint =
            std::clamp(first + (last - first) / 2, first + 1, std::max(first + 1, last - 1));
        return false;
    }
    const double start = _arcLength[static_cast<size_t>(first)];
    const double length = _arcLength[static_cast<size_t>(last)] - start;
    const auto arcBegin = _arcLength.begin() + first;
    const auto arcEnd = _arcLength.begin() + last + 1;
    for (int i = 1; i < samples; ++i) {
        const double u = double(i) / samples;
        const EUPoint2d p = bezierAt(cubic.p, u);
        // The segment the sample's chord-length position falls on, and its neighbours, hold
        // the nearest polyline point unless the curve has wandered off along the polyline.
        const int near = std::clamp(
            int(std::upper_bound(arcBegin, arcEnd, start + u * length) - _arcLength.begin()) - 1,
            first, last - 1);
        if (distanceToPolyline(p, std::max(first, near - kNearSegments),
                               std::min(last - 1, near + kNearSegments)) <= allowed)
            continue;
        if (distanceToPolyline(p, first, last - 1) <= allowed)
            continue;
        // Split at the end of that segment nearer to the sample.
        const double along = start + u * length;
        const bool pastMiddle =
            2.0 * along > _arcLength[size_t(near)] + _arcLength[size_t(near) + 1];
        splitPoint =
            std::clamp(near + (pastMiddle ? 1 : 0), first + 1, std::max(first + 1, last - 1));
        return false;
    }
    return true;
}

double CurveFitter::distanceToPolyline(const EUPoint2d& p, int fromSegment, int toSegment) const {
    double best = std::numeric_limits<double>::infinity();
    for (int k = fromSegment; k <= toSegment; ++k) {
        const EUPoint2d& a = _points[static_cast<size_t>(k)];
        const EUPoint2d& b = _points[static_cast<size_t>(k + 1)];
        const EUVector2d ab = b - a;
        const EUVector2d ap = p - a;
        const double squared = EUVector2d::dot(ab, ab);
        const double t =
            squared > 0.0 ? std::clamp(EUVector2d::dot(ap, ab) / squared, 0.0, 1.0) : 0.0;
        best = std::min(best, EUPoint2d::distance(p, a + ab * t));
    }
    return best;
}

bool CurveFitter::withinChord(int first, int last) const {
    const EUPoint2d& a = _points[static_cast<size_t>(first)];
    const EUPoint2d& b = _points[static_cast<size_t>(last)];
    const EUVector2d ab = b - a;
    const double squared = EUVector2d::dot(ab, ab);
    if (squared == 0.0)
        return false;
    for (int k = first + 1; k < last; ++k) {
        const EUVector2d ap = _points[static_cast<size_t>(k)] - a;
        const double t = std::clamp(EUVector2d::dot(ap, ab) / squared, 0.0, 1.0);
        if (EUPoint2d::distance(_points[static_cast<size_t>(k)], a + ab * t) > _tolerance)
            return false;
    }
    return true;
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
        // The parameters stay on the piece: a point matched beyond its ends says nothing.
        u = std::clamp(u - numerator / denominator, 0.0, 1.0);
    }
}

void CurveFitter::emitStraight(int first, int last) {
    const EUPoint2d& a = _points[static_cast<size_t>(first)];
    const EUPoint2d& b = _points[static_cast<size_t>(last)];
    const EUVector2d third = (b - a) / 3.0;
    emit(Cubic{{a, a + third, b - third, b}});
}

void CurveFitter::emit(const Cubic& cubic) {
    for (const EUPoint2d& p : cubic.p)
        _output->push_back({p._x, p._y});
}

} // namespace pw
