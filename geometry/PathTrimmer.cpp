// Arc length by recursive subdivision, trimming at a length and arrow heads for both path classes.
#include "geometry/PathTrimmer.h"

#include "geometry/EUPoint2d.h"

#include <cmath>
#include <limits>

namespace pw {

namespace {

// A cubic piece in the precision of its path: start, control 1, control 2, end.
template <class Scalar> struct CubicPiece { Scalar x0, y0, x1, y1, x2, y2, x3, y3; };

// Distance of two points given in the path's precision, taken in double.
template <class Scalar> double distance(Scalar ax, Scalar ay, Scalar bx, Scalar by) {
    return EUPoint2d::distance(EUPoint2d(ax, ay), EUPoint2d(bx, by));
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

// Bisection on t for the split whose left part measures `length` within the error. Ends at the
// latest when the bracket of t is as narrow as the precision's epsilon: without that, an error
// of 0 or less and a length near 0 would bisect down through the subnormal numbers (some 1,000
// steps in double, each measuring at full depth).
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
        if (next == t || high - low <= std::numeric_limits<Scalar>::epsilon())
            return;
        t = next;
    }
}

double nonNegative(double length) {
    return length >= 0.0 ? length : 0.0;
}

// An element cut in two where the length runs out. A curve gives both halves; a line or closing
// segment gives the pieces from its start to the cut point and from there to its end, with
// control points that are never read.
template <class Scalar> struct CutElement {
    bool isCurve = false;
    CubicPiece<Scalar> before;
    CubicPiece<Scalar> after;
};

// Appends the piece as a line or curve from the current point of `path` to the piece's end.
template <class Path, class Scalar>
void appendPiece(Path& path, const CubicPiece<Scalar>& piece, bool isCurve) {
    using Point = typename PathAccess<Path>::Point;
    if (isCurve)
        PathAccess<Path>::curveTo(path, Point(piece.x3, piece.y3), Point(piece.x1, piece.y1),
                                  Point(piece.x2, piece.y2));
    else
        PathAccess<Path>::lineTo(path, Point(piece.x3, piece.y3));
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

    // Where a line, curve or close ends: a line at its point, a curve at its end point, a close at
    // the subpath's start.
    Point endOf(int index) const {
        switch (Access::type(path, index)) {
        case KVCurveToElement:
            return Access::point(path, index, 2);
        case KVClosePathElement:
            return subpathStart;
        default:
            return Access::point(path, index, 0);
        }
    }

    // The length element `index` draws from the current point: 0 for a move.
    double length(int index, double error) const {
        switch (Access::type(path, index)) {
        case KVLineToElement:
        case KVClosePathElement:
            return distance(current, endOf(index));
        case KVCurveToElement:
            return pieceLength<Scalar, PathTrimmer<Path>::kMaximumSubdivisionDepth>(curve(index),
                                                                                    error, 0);
        default:
            return 0.0;
        }
    }

    // Element `index` (a line, curve or close of `elementLength` > 0) cut at `at` along it.
    CutElement<Scalar> cut(int index, double at, double elementLength, double error) const {
        CutElement<Scalar> result;
        if (Access::type(path, index) == KVCurveToElement) {
            result.isCurve = true;
            cutAtLength<Scalar, PathTrimmer<Path>::kMaximumSubdivisionDepth>(
                curve(index), at, error, result.before, result.after);
            return result;
        }
        const Point end = endOf(index);
        const Point point = interpolate<Point, Scalar>(current, end, at, elementLength);
        result.before = {current.x, current.y, current.x, current.y,
                         point.x,   point.y,   point.x,   point.y};
        result.after = {point.x, point.y, point.x, point.y, end.x, end.y, end.x, end.y};
        return result;
    }

    // Moves past element `index`.
    void advance(int index) {
        switch (Access::type(path, index)) {
        case KVMoveToElement:
            current = subpathStart = Access::point(path, index, 0);
            break;
        case KVLineToElement:
        case KVCurveToElement:
        case KVClosePathElement:
            current = endOf(index);
            break;
        }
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
    TrimWalk<Path> walk{path};
    double total = 0.0;
    for (int i = 0; i < Access::count(path); ++i) {
        total += walk.length(i, error);
        walk.advance(i);
    }
    return total;
}

template <class Path>
Path PathTrimmer<Path>::trimmedToLength(const Path& path, double length, double error) {
    length = nonNegative(length);
    Path result;
    TrimWalk<Path> walk{path};
    double walked = 0.0;
    for (int i = 0; i < Access::count(path); ++i) {
        const double d = walk.length(i, error);
        if (!(length >= walked + d)) {
            const auto cut = walk.cut(i, length - walked, d, error);
            appendPiece(result, cut.before, cut.isCurve);
            return result;
        }
        appendPathElement(result, path, i);
        walked += d;
        walk.advance(i);
    }
    return result;
}

template <class Path>
Path PathTrimmer<Path>::trimmedFromLength(const Path& path, double length, double error) {
    length = nonNegative(length);
    Path result;
    TrimWalk<Path> walk{path};
    double walked = 0.0;
    int i = 0;
    // Up to the element where the length runs out only moves are kept.
    for (; i < Access::count(path) && !(walked > length); ++i) {
        const double d = walk.length(i, error);
        if (Access::type(path, i) == KVMoveToElement) {
            appendPathElement(result, path, i);
        } else if (walked + d > length) {
            const auto cut = walk.cut(i, length - walked, d, error);
            Access::moveTo(result, Point(cut.after.x0, cut.after.y0));
            appendPiece(result, cut.after, cut.isCurve);
        }
        walked += d;
        walk.advance(i);
    }
    // Beyond it every element is copied, without measuring the rest of the path.
    for (; i < Access::count(path); ++i)
        appendPathElement(result, path, i);
    return result;
}

template <class Path>
void PathTrimmer<Path>::appendRemovingInitialMoveTo(Path& path, const Path& other) {
    if (&path == &other) {
        const Path copy(other);
        appendRemovingInitialMoveTo(path, copy);
        return;
    }
    const bool startsWithMove =
        Access::count(other) > 0 && Access::type(other, 0) == KVMoveToElement;
    for (int i = startsWithMove ? 1 : 0; i < Access::count(other); ++i)
        appendPathElement(path, other, i);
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

} // namespace pw
