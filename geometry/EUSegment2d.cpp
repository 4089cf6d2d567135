// Segments: parameters, splitting, containment, nearest points and crossings.
#include "geometry/EUSegment2d.h"

#include "geometry/EUBox2d.h"
#include "geometry/EUCircle2d.h"
#include "geometry/EUCubicBezier2d.h"
#include "geometry/EULine2d.h"
#include "geometry/EUResultCodes.h"
#include "geometry/EUTolerance.h"

#include <algorithm>
#include <cmath>

// Measures and splits a segment, finds its nearest points and intersects it with other shapes.
// Crossings with segments, lines and circles share one path: build the infinite carrier line,
// intersect that, then keep only what contains() accepts. That test therefore sets how far past an
// end a crossing still counts. A degenerate segment has no carrier, so each of these operations
// checks for it first.
double EUSegment2d::length() const {
    return EUPoint2d::distance(_start, _end);
}

void EUSegment2d::pointAt(double t, EUPoint2d& output) const {
    if (t <= 0.0)
        output = _start;
    else if (t >= 1.0)
        output = _end;
    else
        output.setLerp(_start, _end, t);
}

double EUSegment2d::parameterOfPoint(const EUPoint2d& point) const {
    const double l = length();
    if (l == 0.0)
        return 0.0;
    // Distance has no sign, so a point before the start is not mapped to 0: on (0, 0) to (10, 0)
    // the point (-3, 0) gives 0.3. The clamp acts only on points farther from the start than the
    // length.
    return std::clamp(EUPoint2d::distance(_start, point) / l, 0.0, 1.0);
}

double EUSegment2d::parameterAtLength(double length_) const {
    if (length_ <= 0.0)
        return 0.0;
    const double l = length();
    // Also catches a zero length, since length_ is positive here, so the division below never has
    // a zero divisor.
    if (length_ >= l)
        return 1.0;
    return length_ / l;
}

// The first output must not be this segment: it is written first, and the second is then built
// from this segment's own ends.
void EUSegment2d::split(double t, EUSegment2d& a, EUSegment2d& b) const {
    if (t <= 0.0) {
        a.set(_start, _start);
        b = *this;
        return;
    }
    if (t >= 1.0) {
        a = *this;
        b.set(_end, _end);
        return;
    }
    EUPoint2d m;
    pointAt(t, m);
    a.set(_start, m);
    b.set(m, _end);
}

bool EUSegment2d::contains(const EUPoint2d& point) const {
    // The detour grows slowly sideways and quickly past an end. On a segment 10 long, a point 0.05
    // off the middle adds about 0.0005 and passes, while one 0.0006 beyond an end adds 0.0012 and
    // fails.
    const double detour =
        EUPoint2d::distance(point, _start) + EUPoint2d::distance(point, _end) - length();
    return EUTolerance::epsilon() > std::fabs(detour);
}

double EUSegment2d::distanceToPoint(const EUPoint2d& point) const {
    return euDistancePointToSegment(point, *this);
}

void EUSegment2d::box(EUBox2d& output) const {
    output.setPoints(_start, _end);
}

int EUSegment2d::intersectSegment(const EUSegment2d& a, const EUSegment2d& b, EUPoint2d& output) {
    EULine2d lineA;
    EULine2d lineB;
    if (lineA.setFromSegment(a) != kEUSuccess || lineB.setFromSegment(b) != kEUSuccess)
        return 0;
    EUPoint2d crossing;
    if (EULine2d::intersect(lineA, lineB, crossing) == 0)
        return 0;
    // The carriers are unbounded, so they can cross outside either segment; output is written only
    // after both tests pass.
    if (!a.contains(crossing) || !b.contains(crossing))
        return 0;
    output = crossing;
    return 1;
}

int EUSegment2d::intersectCubic(const EUCubicBezier2d& cubic, pw::Point2dArray& points) const {
    return cubic.intersectSegment(*this, points);
}

int EUSegment2d::intersectCircle(const EUCircle2d& circle, EUPoint2d& first,
                                 EUPoint2d& second) const {
    EULine2d carrier;
    if (carrier.setFromSegment(*this) != kEUSuccess)
        return 0;
    EUPoint2d candidates[2];
    const int count = circle.intersectLine(carrier, candidates[0], candidates[1]);
    EUPoint2d* outputs[2] = {&first, &second};
    int retained = 0;
    for (int i = 0; i < count; ++i) {
        // Advancing the index only on a hit packs the results: when only the second candidate lies
        // on the segment, it still goes to the first output.
        if (contains(candidates[i]))
            *outputs[retained++] = candidates[i];
    }
    return retained;
}

int EUSegment2d::appendCircleIntersections(const EUCircle2d& circle,
                                           pw::Point2dArray& points) const {
    EUPoint2d first;
    EUPoint2d second;
    const int count = intersectCircle(circle, first, second);
    if (count > 0)
        points.push_back(first);
    if (count > 1)
        points.push_back(second);
    return count;
}

void euClosestPointOnSegment(const EUPoint2d& point, const EUSegment2d& segment,
                             EUPoint2d& output) {
    EULine2d carrier;
    if (carrier.setFromSegment(segment) != kEUSuccess) {
        segment.midpoint(output);
        return;
    }
    // Kept apart from output, which may be the same object as point (see
    // EUPoint2d::moveToClosestOnSegment); the end distances below still need the original
    // position.
    EUPoint2d foot;
    euProjectPointOnLine(point, carrier, foot);
    if (segment.contains(foot)) {
        output = foot;
        return;
    }
    // With the foot off the segment, the nearest point is an end. For (0, 0) to (10, 0) and the
    // point (-3, 4), d0 is 5 and d1 about 13.6, so the start is chosen; a tie takes the end.
    const double d0 = EUPoint2d::distance(point, segment._start);
    const double d1 = EUPoint2d::distance(point, segment._end);
    output = d1 > d0 ? segment._start : segment._end;
}

double euDistancePointToSegment(const EUPoint2d& point, const EUSegment2d& segment) {
    EUPoint2d nearest;
    euClosestPointOnSegment(point, segment, nearest);
    return EUPoint2d::distance(point, nearest);
}

int euIntersectSegmentLine(const EUSegment2d& segment, const EULine2d& line, EUPoint2d& output) {
    EULine2d carrier;
    if (carrier.setFromSegment(segment) != kEUSuccess)
        return 0;
    EUPoint2d crossing;
    // Only the segment bounds the crossing; the line counts along its whole extent.
    if (EULine2d::intersect(carrier, line, crossing) == 0 || !segment.contains(crossing))
        return 0;
    output = crossing;
    return 1;
}

int euIntersectSegmentLineInto(const EUSegment2d& segment, const EULine2d& line,
                               pw::Point2dArray& points) {
    EUPoint2d crossing;
    if (euIntersectSegmentLine(segment, line, crossing) == 0)
        return 0;
    points.push_back(crossing);
    return 1;
}
