// An infinite line of the plane as an origin and a unit direction.
#pragma once

#include "geometry/EUPoint2d.h"

class EUSegment2d;
class EUCubicBezier2d;
class EUAffine2d;

// `_p` is a point on the line, `_v` its direction. Lines this library builds have a unit `_v`;
// the constructor from a point and a vector stores the vector as given. The default line is the
// x axis through the origin.
class EULine2d {
public:
    EUPoint2d _p;
    EUVector2d _v{1.0, 0.0};

    constexpr EULine2d() = default;
    // Stores both unchanged: pass a unit direction.
    constexpr EULine2d(const EUPoint2d& origin, const EUVector2d& direction)
        : _p(origin), _v(direction) {}

    constexpr EUPoint2d& origin() { return _p; }
    constexpr EUVector2d& versor() { return _v; }
    constexpr EUPoint2d origin() const { return _p; }
    constexpr EUVector2d versor() const { return _v; }

    // The line through a and b: direction the unit vector from a to b, origin their midpoint (not
    // a). kEUSuccess; kEUDegenerate and the line unchanged when a and b are equal.
    int setThroughPoints(const EUPoint2d& a, const EUPoint2d& b);
    // setThroughPoints with the segment's start and end.
    int setFromSegment(const EUSegment2d& segment);
    // output = `_p` + t `_v`.
    void pointAt(double t, EUPoint2d& output) const;
    // Absolute distance of the point from the line (the direction must be a unit vector).
    double distanceToPoint(const EUPoint2d& point) const;

    // The crossing point of two lines: 1 and the point; 0 and output untouched when the lines are
    // parallel or coincide (see EUMatrix2d::determinant).
    static int intersect(const EULine2d& a, const EULine2d& b, EUPoint2d& output);
    // As euIntersectSegmentLine.
    int intersectSegment(const EUSegment2d& segment, EUPoint2d& output) const;
    // Appends the crossings with the cubic in curve order (see EUCubicBezier2d::intersectLine);
    // returns how many were appended.
    int intersectCubic(const EUCubicBezier2d& cubic, pw::Point2dArray& points) const;

    friend constexpr bool operator==(const EULine2d&, const EULine2d&) = default;
};

// output = orthogonal projection of the point on the line.
void euProjectPointOnLine(const EUPoint2d& point, const EULine2d& line, EUPoint2d& output);
// cross(`_v`, point - `_p`): positive when the point lies to the left of the direction.
double euSignedDistancePointToLine(const EUPoint2d& point, const EULine2d& line);
double euDistancePointToLine(const EUPoint2d& point, const EULine2d& line);
// The reflection about the line through p with unit direction (x, y).
void euReflectionAboutLine(EUAffine2d& output, double x, double y, const EUPoint2d& p);
