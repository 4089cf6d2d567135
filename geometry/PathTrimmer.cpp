// Arc length by recursive subdivision, trimming at a length and arrow heads for both path classes.
#include "geometry/PathTrimmer.h"

#include <cmath>

namespace {

// A cubic piece in the precision of its path: start, control 1, control 2, end.
template <class Scalar> struct CubicPiece { Scalar x0, y0, x1, y1, x2, y2, x3, y3; };

// Distance of two points given in the path's precision, taken in double.
template <class Scalar> double distance(Scalar ax, Scalar ay, Scalar bx, Scalar by) {
    const double dx = static_cast<double>(bx) - static_cast<double>(ax);
    const double dy = static_cast<double>(by) - static_cast<double>(ay);
    return std::sqrt(dx * dx + dy * dy);
}

template <class Point> double distance(const Point& a, const Point& b) {
    return distance(a.x, a.y, b.x, b.y);
}

// a + (b - a) * fraction, narrowed once to the path's precision.
template <class Point, class Scalar>
Point interpolate(const Point& a, const Point& b, double numerator, double denominator) {
    const double x = a.x + (static_cast<double>(b.x) - a.x) * numerator / denominator;
    const double y = a.y + (static_cast<double>(b.y) - a.y) * numerator / denominator;
    return Point(static_cast<Scalar>(x), static_cast<Scalar>(y));
}

// De Casteljau at t in the path's precision.
template <class Scalar>
void split(const CubicPiece<Scalar>& c, Scalar t, CubicPiece<Scalar>& left,
           CubicPiece<Scalar>& right) {
    const Scalar s = Scalar(1) - t;
    const Scalar hx = s * c.x1 + t * c.x2;
    const Scalar hy = s * c.y1 + t * c.y2;
    left.x0 = c.x0;
    left.y0 = c.y0;
    right.x3 = c.x3;
    right.y3 = c.y3;
    left.x1 = s * c.x0 + t * c.x1;
    left.y1 = s * c.y0 + t * c.y1;
    right.x2 = s * c.x2 + t * c.x3;
    right.y2 = s * c.y2 + t * c.y3;
    left.x2 = s * left.x1 + t * hx;
    left.y2 = s * left.y1 + t * hy;
    right.x1 = s * hx + t * right.x2;
    right.y1 = s * hy + t * right.y2;
    left.x3 = right.x0 = s * left.x2 + t * right.x1;
    left.y3 = right.y0 = s * left.y2 + t * right.y1;
}

// Halves the piece while its control polygon exceeds its chord by more than the error, then takes
// their mean: the true length lies between the two, so the mean is within half the error of it.
template <class Scalar, int MaximumDepth>
double pieceLength(const CubicPiece<Scalar>& c, double error, int depth) {
    const double chord = distance(c.x0, c.y0, c.x3, c.y3);
    const double polygon = distance(c.x0, c.y0, c.x1, c.y1) + distance(c.x1, c.y1, c.x2, c.y2) +
                           distance(c.x2, c.y2, c.x3, c.y3);
    if (polygon - chord > error && depth < MaximumDepth) {
        CubicPiece<Scalar> left, right;
        split(c, Scalar(0.5), left, right);
        return pieceLength<Scalar, MaximumDepth>(left, error, depth + 1) +
               pieceLength<Scalar, MaximumDepth>(right, error, depth + 1);
    }
    return (polygon + chord) / 2.0;
}

// Bisection on t for the split whose left part measures `length` within the error; ends when t
// can no longer change in the path's precision, so it is bounded whatever the error.
template <class Scalar, int MaximumDepth>
void cutAtLength(const CubicPiece<Scalar>& c, double length, double error, CubicPiece<Scalar>& left,
                 CubicPiece<Scalar>& right) {
    Scalar low = 0, high = 1, t = Scalar(0.5);
    for (;;) {
        split(c, t, left, right);
        const double leftLength = pieceLength<Scalar, MaximumDepth>(left, error / 2.0, 0);
        if (error > std::abs(length - leftLength))
            return;
        if (length > leftLength)
            low = t;
        else if (leftLength > length)
            high = t;
        const Scalar next = (low + high) / Scalar(2);
        if (next == t)
            return;
        t = next;
    }
}

double nonNegative(double length) {
    return length >= 0.0 ? length : 0.0;
}

// The walk of the length and trimming operations: the current point and the start of the current
// subpath, both at the origin before the first element.
template <class Path> struct TrimWalk {
    using Access = PathAccess<Path>;
    using Point = typename Access::Point;
    using Scalar = typename Access::Scalar;

    const Path& path;
    Point current{};
    Point subpathStart{};

    CubicPiece<Scalar> curve(int index) const {
        const Point c1 = Access::point(path, index, 0);
        const Point c2 = Access::point(path, index, 1);
        const Point end = Access::point(path, index, 2);
        return {current.x, current.y, c1.x, c1.y, c2.x, c2.y, end.x, end.y};
    }
};

} // namespace

template <class Path>
typename PathTrimmer<Path>::Point PathTrimmer<Path>::firstPoint(const Path& path) {
    if (Access::count(path) > 0 && Access::type(path, 0) == KVMoveToElement)
        return Access::point(path, 0, 0);
    return Point();
}

template <class Path>
double PathTrimmer<Path>::lengthWithMaximumError(const Path& path, double error) {
    using Scalar = typename Access::Scalar;
    TrimWalk<Path> walk{path};
    double total = 0.0;
    for (int i = 0; i < Access::count(path); ++i) {
        switch (Access::type(path, i)) {
        case KVMoveToElement:
            walk.current = walk.subpathStart = Access::point(path, i, 0);
            break;
        case KVLineToElement:
            total += distance(walk.current, Access::point(path, i, 0));
            walk.current = Access::point(path, i, 0);
            break;
        case KVCurveToElement:
            total += pieceLength<Scalar, kMaximumSubdivisionDepth>(walk.curve(i), error, 0);
            walk.current = Access::point(path, i, 2);
            break;
        case KVClosePathElement:
            total += distance(walk.current, walk.subpathStart);
            walk.current = walk.subpathStart;
            break;
        }
    }
    return total;
}

template <class Path>
Path PathTrimmer<Path>::trimmedToLength(const Path& path, double length, double error) {
    using Scalar = typename Access::Scalar;
    length = nonNegative(length);
    Path result;
    TrimWalk<Path> walk{path};
    double walked = 0.0;
    for (int i = 0; i < Access::count(path); ++i) {
        const double remaining = length - walked;
        switch (Access::type(path, i)) {
        case KVMoveToElement:
            walk.current = walk.subpathStart = Access::point(path, i, 0);
            Access::moveTo(result, walk.current);
            break;
        case KVLineToElement: {
            const Point point = Access::point(path, i, 0);
            const double d = distance(walk.current, point);
            if (!(length >= walked + d)) {
                Access::lineTo(result,
                               interpolate<Point, Scalar>(walk.current, point, remaining, d));
                return result;
            }
            Access::lineTo(result, point);
            walked += d;
            walk.current = point;
            break;
        }
        case KVCurveToElement: {
            const CubicPiece<Scalar> piece = walk.curve(i);
            const double d = pieceLength<Scalar, kMaximumSubdivisionDepth>(piece, error, 0);
            if (!(length >= walked + d)) {
                CubicPiece<Scalar> left, right;
                cutAtLength<Scalar, kMaximumSubdivisionDepth>(piece, remaining, error, left, right);
                Access::curveTo(result, Point(left.x3, left.y3), Point(left.x1, left.y1),
                                Point(left.x2, left.y2));
                return result;
            }
            const Point end = Access::point(path, i, 2);
            Access::curveTo(result, end, Access::point(path, i, 0), Access::point(path, i, 1));
            walked += d;
            walk.current = end;
            break;
        }
        case KVClosePathElement: {
            const double d = distance(walk.current, walk.subpathStart);
            if (!(length >= walked + d)) {
                Access::lineTo(result, interpolate<Point, Scalar>(walk.current, walk.subpathStart,
                                                                  remaining, d));
                return result;
            }
            Access::closePath(result);
            walked += d;
            walk.current = walk.subpathStart;
            break;
        }
        }
    }
    return result;
}

template <class Path>
Path PathTrimmer<Path>::trimmedFromLength(const Path& path, double length, double error) {
    using Scalar = typename Access::Scalar;
    length = nonNegative(length);
    Path result;
    TrimWalk<Path> walk{path};
    double walked = 0.0;
    for (int i = 0; i < Access::count(path); ++i) {
        const double remaining = length - walked;
        switch (Access::type(path, i)) {
        case KVMoveToElement:
            walk.current = walk.subpathStart = Access::point(path, i, 0);
            Access::moveTo(result, walk.current);
            break;
        case KVLineToElement: {
            const Point point = Access::point(path, i, 0);
            const double d = distance(walk.current, point);
            if (walked > length) {
                Access::lineTo(result, point);
            } else if (walked + d > length) {
                Access::moveTo(result,
                               interpolate<Point, Scalar>(walk.current, point, remaining, d));
                Access::lineTo(result, point);
            }
            walked += d;
            walk.current = point;
            break;
        }
        case KVCurveToElement: {
            const CubicPiece<Scalar> piece = walk.curve(i);
            const double d = pieceLength<Scalar, kMaximumSubdivisionDepth>(piece, error, 0);
            const Point end = Access::point(path, i, 2);
            if (walked > length) {
                Access::curveTo(result, end, Access::point(path, i, 0), Access::point(path, i, 1));
            } else if (walked + d > length) {
                CubicPiece<Scalar> left, right;
                cutAtLength<Scalar, kMaximumSubdivisionDepth>(piece, remaining, error, left, right);
                Access::moveTo(result, Point(right.x0, right.y0));
                Access::curveTo(result, Point(right.x3, right.y3), Point(right.x1, right.y1),
                                Point(right.x2, right.y2));
            }
            walked += d;
            walk.current = end;
            break;
        }
        case KVClosePathElement: {
            const double d = distance(walk.current, walk.subpathStart);
            if (walked > length) {
                Access::closePath(result);
            } else if (walked + d > length) {
                Access::moveTo(result, interpolate<Point, Scalar>(walk.current, walk.subpathStart,
                                                                  remaining, d));
                Access::lineTo(result, walk.subpathStart);
            }
            walked += d;
            walk.current = walk.subpathStart;
            break;
        }
        }
    }
    return result;
}

template <class Path>
void PathTrimmer<Path>::appendRemovingInitialMoveTo(Path& path, const Path& other) {
    if (&path == &other) {
        const Path copy(other);
        appendRemovingInitialMoveTo(path, copy);
        return;
    }
    for (int i = 0; i < Access::count(other); ++i) {
        switch (Access::type(other, i)) {
        case KVMoveToElement:
            if (i > 0)
                Access::moveTo(path, Access::point(other, i, 0));
            break;
        case KVLineToElement:
            Access::lineTo(path, Access::point(other, i, 0));
            break;
        case KVCurveToElement:
            Access::curveTo(path, Access::point(other, i, 2), Access::point(other, i, 0),
                            Access::point(other, i, 1));
            break;
        case KVClosePathElement:
            Access::closePath(path);
            break;
        }
    }
}

template <class Path>
Path PathTrimmer<Path>::arrowHeadForStart(const Path& path, double length, double angle) {
    Path barb = trimmedToLength(path, length, kDefaultMaximumError);
    Path head = Access::reversed(barb);
    const Point tip = firstPoint(path);
    // Turns about the tip: the platform's transform applies its last step first.
    auto turnAboutTip = [&tip](double degrees) {
        pf::AffineTransform transform;
        transform.translate(tip.x, tip.y);
        transform.rotateByDegrees(degrees);
        transform.translate(-static_cast<double>(tip.x), -static_cast<double>(tip.y));
        return transform;
    };
    Access::transform(barb, turnAboutTip(angle));
    Access::transform(head, turnAboutTip(-angle));
    appendRemovingInitialMoveTo(head, barb);
    return head;
}

template <class Path>
Path PathTrimmer<Path>::arrowHeadForEnd(const Path& path, double length, double angle) {
    return arrowHeadForStart(Access::reversed(path), length, angle);
}

template class PathTrimmer<KVBezierPath>;
template class PathTrimmer<pf::PlatformPath>;
