// A straight segment of the plane between two points.
#pragma once

#include "geometry/EUPoint2d.h"

class EULine2d;
class EUBox2d;
class EUCircle2d;
class EUCubicBezier2d;

// A segment whose end points are equal is degenerate: it has no carrier line, intersects nothing
// and its nearest point to anything is its midpoint.
class EUSegment2d {
public:
    EUPoint2d _start;
    EUPoint2d _end;

    constexpr EUSegment2d() = default;
    constexpr EUSegment2d(const EUPoint2d& start, const EUPoint2d& end)
        : _start(start), _end(end) {}

    constexpr void set(const EUPoint2d& start, const EUPoint2d& end) {
        _start = start;
        _end = end;
    }
    constexpr void setEnd(const EUPoint2d& end) { _end = end; }
    constexpr EUPoint2d start() const { return _start; }
    constexpr EUPoint2d end() const { return _end; }

    double length() const;
    constexpr void midpoint(EUPoint2d& output) const { output.setMidpoint(_start, _end); }
    // The start for t <= 0, the end for t >= 1, linear in between.
    void pointAt(double t, EUPoint2d& output) const;
    // distance(start, point) / length clamped to [0, 1]; 0 for a zero length. The point is not
    // projected first: pass a point on the segment.
    double parameterOfPoint(const EUPoint2d& point) const;
    // 0 for L <= 0, 1 for L >= length (so 1 for any positive L on a zero-length segment), else
    // L / length.
    double parameterAtLength(double length) const;
    // Splits at t into A (start side) and B. t <= 0 gives A = (start, start) and B = the segment;
    // t >= 1 gives A = the segment and B = (end, end).
    void split(double t, EUSegment2d& a, EUSegment2d& b) const;
    // True when the sum of the point's distances to both ends exceeds the length by less than
    // epsilon: a point on the segment or within about epsilon of it.
    bool contains(const EUPoint2d& point) const;
    // Distance to the nearest point (see EUPoint2d::moveToClosestOnSegment).
    double distanceToPoint(const EUPoint2d& point) const;
    void box(EUBox2d& output) const;

    // 1 and the crossing when the carrier lines meet at a point both segments contain; else 0 and
    // output untouched (also for parallel or collinear overlapping segments).
    static int intersectSegment(const EUSegment2d& a, const EUSegment2d& b, EUPoint2d& output);
    // Appends the crossings with the cubic that this segment contains, in curve order; returns
    // how many were appended (see EUCubicBezier2d::intersectSegment).
    int intersectCubic(const EUCubicBezier2d& cubic, pw::Point2dArray& points) const;
    // The crossings with the circle that the segment contains, in the carrier line's direction:
    // returns 0, 1 or 2; the first retained point goes to `first`. Unreported outputs are
    // untouched.
    int intersectCircle(const EUCircle2d& circle, EUPoint2d& first, EUPoint2d& second) const;
    // The same, appending the retained points in that order; returns their number.
    int appendCircleIntersections(const EUCircle2d& circle, pw::Point2dArray& points) const;

    friend constexpr bool operator==(const EUSegment2d&, const EUSegment2d&) = default;
};

// output = the nearest point of the segment to the point.
void euClosestPointOnSegment(const EUPoint2d& point, const EUSegment2d& segment, EUPoint2d& output);
double euDistancePointToSegment(const EUPoint2d& point, const EUSegment2d& segment);
// 1 and the crossing when the line meets the segment's carrier line at a point the segment
// contains; else 0 and output untouched.
int euIntersectSegmentLine(const EUSegment2d& segment, const EULine2d& line, EUPoint2d& output);
// The same, appending the crossing; returns 1 or 0.
int euIntersectSegmentLineInto(const EUSegment2d& segment, const EULine2d& line,
                               pw::Point2dArray& points);
