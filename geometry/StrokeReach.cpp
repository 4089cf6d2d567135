// The reach of a stroke from a path's joins.
#include "geometry/StrokeReach.h"

#include "geometry/KVBezierPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The platform strokes with this miter limit: a join whose mitre is longer is bevelled.
constexpr double MiterLimit = 10.0;
// Joins whose mitre ratio is within this factor of the limit may go either way once the
// rasteriser rounds the points; below it a ratio is grown by the second factor for the same.
constexpr double UndecidedNearLimit = 1.25;
constexpr double RoundingGrowth = 1.1;

struct Direction {
    double x = 0.0, y = 0.0, length = 0.0; // no length: no direction
    explicit operator bool() const { return length > 0.0; }
};

std::optional<Direction> directionOf(pf::Point from, pf::Point to) {
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0))
        return std::nullopt;
    return Direction{dx / length, dy / length, length};
}

// The first of the directions from `from` towards the points that has a length.
template <class... Points>
std::optional<Direction> firstDirection(pf::Point from, Points... towards) {
    std::optional<Direction> found;
    ((found = found ? found : directionOf(from, towards)), ...);
    return found;
}

// The mitre length over the pen width of a join turning from `in` to `out`, as the stroke
// draws it: the limit's bevel is as short as a round join.
double mitreRatio(const Direction& in, const Direction& out) {
    const double half = (1.0 + in.x * out.x + in.y * out.y) / 2.0; // sin² of half the angle
    if (!(half > 0.0))
        return 1.0; // turning right back: bevelled
    const double ratio = 1.0 / std::sqrt(half);
    if (ratio > MiterLimit * UndecidedNearLimit)
        return 1.0;
    if (ratio > MiterLimit / UndecidedNearLimit)
        return MiterLimit;
    return std::max(1.0, ratio * RoundingGrowth);
}

class JoinWalk {
public:
    StrokeJoins result{pf::ZeroRect, std::numeric_limits<double>::infinity(), 1.0, true};

    void move(pf::Point to) {
        _start = _current = to;
        _first = _last = Direction{};
    }
    void piece(const Direction& leaving, const Direction& arriving, pf::Point end) {
        result.shortest = std::min({result.shortest, leaving.length, arriving.length});
        if (_last)
            join(_last, leaving);
        else
            _first = leaving;
        _last = arriving;
        _current = end;
    }
    void line(pf::Point to) {
        include(_current);
        include(to);
        if (const std::optional<Direction> d = directionOf(_current, to))
            piece(*d, *d, to);
    }
    void curve(pf::Point c1, pf::Point c2, pf::Point to) {
        for (pf::Point p : {_current, c1, c2, to})
            include(p);
        const std::optional<Direction> leaving = firstDirection(_current, c1, c2, to);
        const std::optional<Direction> arriving = firstDirection(c2, to);
        const std::optional<Direction> arrivingFar = arriving ? arriving : firstDirection(c1, to);
        if (leaving && arrivingFar)
            piece(*leaving, *arrivingFar, to);
    }
    void close() {
        line(_start);
        if (_last && _first)
            join(_last, _first);
        _current = _start;
        _first = _last = Direction{};
    }

private:
    void join(const Direction& in, const Direction& out) {
        result.sharpestMitre = std::max(result.sharpestMitre, mitreRatio(in, out));
    }
    void include(pf::Point p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            result.finite = false;
            return;
        }
        _x0 = std::min(_x0, p.x);
        _y0 = std::min(_y0, p.y);
        _x1 = std::max(_x1, p.x);
        _y1 = std::max(_y1, p.y);
        result.controlBox = pf::Rect(_x0, _y0, _x1 - _x0, _y1 - _y0);
    }

    pf::Point _start{0, 0}, _current{0, 0};
    Direction _first, _last; // of the subpath's first and last pieces so far
    float _x0 = std::numeric_limits<float>::infinity(), _y0 = _x0;
    float _x1 = -_x0, _y1 = -_x0;
};

} // namespace

StrokeJoins strokeJoins(std::span<const KVPathElement> elements) {
    JoinWalk walk;
    for (const KVPathElement& element : elements) {
        switch (element.type) {
        case KVMoveToElement:
            walk.move(element.points[0]);
            break;
        case KVLineToElement:
            walk.line(element.points[0]);
            break;
        case KVCurveToElement:
            walk.curve(element.points[0], element.points[1], element.points[2]);
            break;
        case KVClosePathElement:
            walk.close();
            break;
        }
    }
    return walk.result;
}

double strokeReach(const StrokeJoins& joins, double width, pf::LineJoin join, pf::LineCap cap) {
    const double half = width / 2.0;
    // Unsure joins may be mitred to the limit.
    if (!joins.finite || !(joins.shortest >= width))
        return half * MiterLimit;
    const double joined = join == pf::LineJoin::Miter ? joins.sharpestMitre : 1.0;
    const double capped = cap == pf::LineCap::Square ? std::sqrt(2.0) * RoundingGrowth : 1.0;
    return half * std::max(joined, capped);
}
