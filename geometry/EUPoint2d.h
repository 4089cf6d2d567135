// A point of the plane in double precision, its growable array and the platform point conversions.
#pragma once

#include "platform/graphics/Point.h"

#include <cmath>
#include <vector>

class EUVector2d;
class EULine2d;
class EUSegment2d;
class EUCubicBezier2d;

// A point in the caller's coordinates (document points, y up). Starts at the origin, so that an
// output which a failing operation leaves unchanged is never garbage. A point minus a point is an
// `EUVector2d`; a point plus a vector is a point (operators in EUVector2d.h).
class EUPoint2d {
public:
    double _x = 0.0;
    double _y = 0.0;

    constexpr EUPoint2d() = default;
    constexpr EUPoint2d(double x, double y) : _x(x), _y(y) {}
    // The point at the vector's coordinates.
    constexpr explicit EUPoint2d(const EUVector2d& v);

    constexpr void set(double x, double y) {
        _x = x;
        _y = y;
    }
    constexpr void setX(double x) { _x = x; }
    constexpr void setY(double y) { _y = y; }
    constexpr double x() const { return _x; }
    constexpr double y() const { return _y; }
    constexpr double& x() { return _x; }
    constexpr double& y() { return _y; }

    // this += s * v.
    constexpr EUPoint2d& addScaled(const EUVector2d& v, double s);
    // this += other, coordinate by coordinate.
    constexpr EUPoint2d& euAddXY(const EUPoint2d& other);
    constexpr EUPoint2d& euAddXY(const EUVector2d& other);
    // this = (1 - t) a + t b; t is not clamped.
    constexpr void setLerp(const EUPoint2d& a, const EUPoint2d& b, double t) {
        _x = (1.0 - t) * a._x + t * b._x;
        _y = (1.0 - t) * a._y + t * b._y;
    }
    constexpr void setMidpoint(const EUPoint2d& a, const EUPoint2d& b) {
        _x = (a._x + b._x) / 2.0;
        _y = (a._y + b._y) / 2.0;
    }

    // Euclidean distance. Inline: the arc length and hit-test walks call it per point.
    static double distance(const EUPoint2d& a, const EUPoint2d& b) {
        const double dx = a._x - b._x;
        const double dy = a._y - b._y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // True when the points are closer than the tolerance epsilon.
    static bool coincides(const EUPoint2d& a, const EUPoint2d& b);

    // Moves this point to its orthogonal projection on the line.
    void projectOnLine(const EULine2d& line);
    // Moves this point to the nearest point of the segment (its midpoint when degenerate).
    void moveToClosestOnSegment(const EUSegment2d& segment);
    // Moves this point to the nearest point of the cubic (see EUCubicBezier2d::project).
    void projectOnCubic(const EUCubicBezier2d& cubic);

    friend constexpr bool operator==(const EUPoint2d&, const EUPoint2d&) = default;
};

namespace pw {

// Ordered, growable array that intersection operations append their points to.
using Point2dArray = std::vector<EUPoint2d>;

} // namespace pw

// Narrows both coordinates to float.
pf::Point euPointToNSPoint(const EUPoint2d& p);
// Widens both coordinates to double.
EUPoint2d euPointFromNSPoint(const pf::Point& p);
// 1.0 when the widened points are closer than 0.01 (the fixed joining distance of paths), else 0.0.
double nsPointsCoincide(const pf::Point& a, const pf::Point& b);

// The arithmetic that mixes points and vectors is defined beside the vector; including it here
// means either header alone gives the whole of it.
#include "geometry/EUVector2d.h"
