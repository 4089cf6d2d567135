// The text on a path's cached path: records of its drawn pieces and evaluation by length.
#include "text/TextOnPath.h"

#include "geometry/EUSegment2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pw {

namespace {

// Closing pieces shorter than this add nothing: the subpath already returns to its start.
constexpr double ClosingGap = 0.01;

// Flattens a Bézier path into an ordered list of straight and curved records and answers points,
// tangents and nearest places by distance along it. cacheBezierPath has to run first, since the
// other methods read the records and the total it leaves in _cachedPath and _cachedLength. An
// evaluation goes through segmentAtLength, which picks the record and turns the length into a
// distance into it; parameterAt makes that a parameter, and pointAt or tangentAt evaluates it.
// projectPoint runs the other way, from a point to a length.
EUPoint2d toEU(pf::Point p) {
    return EUPoint2d(p.x, p.y);
}

TextOnPathCachedPath straightRecord(const EUPoint2d& from, const EUPoint2d& to) {
    TextOnPathCachedPath record;
    record._start = from;
    record._end = to;
    record._length = EUPoint2d::distance(from, to);
    return record;
}

// The length and the interval table are worked out once here. parameterAt hands both back to the
// curve for each later query, so they have to stay together with the curve they came from.
TextOnPathCachedPath curveRecord(const EUCubicBezier2d& curve) {
    TextOnPathCachedPath record;
    record._isCurve = true;
    record._start = curve.p0();
    record._end = curve.p3();
    record._curve = curve;
    record._length = curve.lengthWithIntervals(record._intervals);
    return record;
}

// The parameter of the record at distance d into it.
double parameterAt(const TextOnPathCachedPath& record, double d) {
    if (record._isCurve)
        return record._curve.parameterAtLength(d, record._length, record._intervals);
    // The zero length test also guards the division below. A record of length 8 with d = 2 gives
    // 0.25.
    if (d <= 0.0 || record._length == 0.0)
        return 0.0;
    return d >= record._length ? 1.0 : d / record._length;
}

EUPoint2d pointAt(const TextOnPathCachedPath& record, double t) {
    EUPoint2d point;
    if (record._isCurve) {
        record._curve.pointAt(t, point);
        return point;
    }
    // At or beyond an end the stored end point is returned as it is, free of interpolation
    // rounding.
    if (t <= 0.0)
        return record._start;
    if (t >= 1.0)
        return record._end;
    point.setLerp(record._start, record._end, t);
    return point;
}

void tangentAt(const TextOnPathCachedPath& record, double t, EUVector2d& tangent) {
    if (record._isCurve)
        record._curve.derivativeAt(t, tangent);
    else
        tangent.setDirection(record._start, record._end);
}

} // namespace

void TextOnPath::cacheBezierPath(const KVBezierPath& path) {
    const int count = path.elementCount();
    _cachedPath.clear();
    _cachedLength = 0.0f;
    // Reversing the path before the walk makes length 0 the far end, so the evaluators need no
    // case for _reverse.
    const KVBezierPath walked = _reverse ? path.bezierPathByReversingPath() : path;
    EUPoint2d current;
    EUPoint2d subpathStart;
    auto append = [this](const TextOnPathCachedPath& record) {
        _cachedPath.push_back(record);
        _cachedLength = float(double(_cachedLength) + record._length);
    };
    for (int i = 0; i < count && i < walked.elementCount(); ++i) {
        pf::Point points[3];
        switch (walked.elementAtIndex(i, points)) {
        case KVMoveToElement:
            // A move adds no record, so the jump between two subpaths takes no length: the end of
            // one and the start of the next share one distance.
            current = subpathStart = toEU(points[0]);
            break;
        case KVLineToElement:
            append(straightRecord(current, toEU(points[0])));
            current = toEU(points[0]);
            break;
        case KVCurveToElement:
            append(curveRecord(
                EUCubicBezier2d(current, toEU(points[0]), toEU(points[1]), toEU(points[2]))));
            current = toEU(points[2]);
            break;
        case KVClosePathElement:
            if (EUPoint2d::distance(current, subpathStart) >= ClosingGap)
                append(straightRecord(current, subpathStart));
            // Set even when no closing piece was added, so that a line following the close without
            // a move starts at the subpath's start.
            current = subpathStart;
            break;
        }
    }
}

// Wraps `length` into [0, total) and answers the record that takes it, with `length` turned
// into the distance into that record. The wrap is one fmod, so a huge length costs no more than
// a small one; a length that is not finite finds nothing.
const TextOnPathCachedPath* TextOnPath::segmentAtLength(double& length) const {
    if (!std::isfinite(length))
        return nullptr;
    const double total = _cachedLength;
    if (total > 0.0) {
        // fmod keeps the sign of its first argument, hence the correction below. With a total of
        // 10, 23 becomes 3, while -3 stays -3 and is then lifted to 7.
        length = std::fmod(length, total);
        if (length < 0.0)
            length += total;
        if (length >= total) // a tiny negative length rounds up to the total
            length = 0.0;
    }
    double start = 0.0;
    for (const TextOnPathCachedPath& record : _cachedPath) {
        // The range is half open, so a length on a joint belongs to the later record. With records
        // of 4 and 6, length 4 gives the second at distance 0 and length 9 gives it at 5. A record
        // of zero length never matches.
        if (start <= length && length < start + record._length) {
            length -= start;
            return &record;
        }
        start += record._length;
    }
    // An empty cache ends here, as does a path whose records all have zero length.
    return nullptr;
}

bool TextOnPath::evaluatePathAtLength(double length, EUPoint2d& computePoint) const {
    const TextOnPathCachedPath* record = segmentAtLength(length);
    if (!record)
        return false;
    computePoint = pointAt(*record, parameterAt(*record, length));
    return true;
}

bool TextOnPath::evaluatePathAtLength(double length, EUPoint2d& computePoint,
                                      EUVector2d& tangent) const {
    const TextOnPathCachedPath* record = segmentAtLength(length);
    if (!record)
        return false;
    const double t = parameterAt(*record, length);
    computePoint = pointAt(*record, t);
    tangentAt(*record, t, tangent);
    return true;
}

bool TextOnPath::evaluateTangentAtLength(double length, EUVector2d& tangent) const {
    const TextOnPathCachedPath* record = segmentAtLength(length);
    if (!record)
        return false;
    double t = parameterAt(*record, length);
    // A curve's derivative vanishes at an end whose control point coincides with it, so the
    // tangent is taken a little inside: t = 0.02 is read at 0.1. A straight record has one
    // direction throughout and needs no clamp.
    if (record->_isCurve)
        t = std::clamp(t, 0.1, 0.9);
    tangentAt(*record, t, tangent);
    return true;
}

void TextOnPath::projectPoint(pf::Point point, double& length, double& distance) const {
    // With no cached records these starting values are the answer: the largest double as distance,
    // and length 0.
    distance = std::numeric_limits<double>::max();
    length = 0.0;
    const EUPoint2d q = toEU(point);
    double start = 0.0;
    for (const TextOnPathCachedPath& record : _cachedPath) {
        double t = 0.0;
        double d = 0.0;
        if (record._isCurve) {
            record._curve.project(q, nullptr, nullptr, &t, &d);
        } else {
            EUPoint2d nearest = q;
            nearest.moveToClosestOnSegment(EUSegment2d(record._start, record._end));
            d = EUPoint2d::distance(nearest, q);
            // For a straight record t is the share of its length that lies before the nearest
            // point; a record without length counts as its start.
            t = record._length > 0.0
                    ? std::clamp(EUPoint2d::distance(record._start, nearest) / record._length,
                                 0.0, 1.0)
                    : 0.0;
        }
        // The strict comparison lets the earlier record win a tie, as at a joint where two records
        // share the nearest point.
        if (d < distance) {
            distance = d;
            length = record._length * t + start;
        }
        start += record._length;
    }
}

} // namespace pw
