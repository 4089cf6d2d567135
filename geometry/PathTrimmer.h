// Arc length by recursive halving, trimming at a length and arrow heads, for both path classes.
#pragma once

#include "geometry/PathAccess.h"

namespace pw {

// Instantiated for KVBezierPath (arithmetic in float, as it stores its points) and for
// pf::PlatformPath (in double). Lengths are arc lengths in path units; an error is the largest
// amount by which a measured curve piece may differ from its true length. The source path is never
// changed, except by appendRemovingInitialMoveTo, whose receiver is the path appended to. Element
// types outside move, line, curve and close are skipped.
template <class Path> class PathTrimmer {
public:
    using Access = PathAccess<Path>;
    using Point = typename Access::Point;

    // The error of the operations that take none.
    static constexpr double kDefaultMaximumError = 0.1;
    // A curve piece is halved at most this often while it is measured; there the mean of its
    // control polygon and chord is taken even when they differ by more than the error. This
    // bounds the work and the stack for an error of 0 or less, and for pieces whose coordinates
    // round instead of shrinking. Each level doubles the work, and at 1/65536 of a curve float
    // coordinates keep only about 8 bits of the piece: measured on a 20-unit arch with error 0,
    // a cap of 30 ran 44 s in float (98 s in double) and drifted to 21.4, a cap of 16 runs in
    // milliseconds within 1e-3 of the true length.
    static constexpr int kMaximumSubdivisionDepth = 16;

    // The point of element 0 when it is a move; the origin otherwise, also for an empty path.
    static Point firstPoint(const Path& path);

    // Sum of the pieces: lines and closing segments exactly, each curve by halving it until its
    // control polygon exceeds its chord by no more than the error, then taking their mean.
    static double lengthWithMaximumError(const Path& path, double error);

    // The first `length` of the path: elements up to the one where the length runs out, that one
    // cut there (a closing segment cut becomes a line). A copy of the whole path, closes included,
    // when the length is at least the path's. A length below 0 (or NaN) counts as 0.
    static Path trimmedToLength(const Path& path, double length, double error);

    // The path beyond `length`: every move of the source is kept (through the path's own move, so
    // KVBezierPath merges consecutive ones), the element where the length runs out starts with a
    // move to its cut point, and later elements are copied. An element that ends exactly at the
    // length is dropped whole. A length below 0 (or NaN) counts as 0.
    static Path trimmedFromLength(const Path& path, double length, double error);

    // Appends every element of `other` to `path` except a move at index 0, so that other continues
    // the current subpath of `path`; later moves are appended.
    static void appendRemovingInitialMoveTo(Path& path, const Path& other);

    // Two barbs of `length` along the start of the path, turned by +angle and -angle degrees
    // (counter-clockwise in y-up space) about firstPoint: a path from the end of one barb through
    // firstPoint to the end of the other.
    static Path arrowHeadForStart(const Path& path, double length, double angle);
    // The same at the end of the path (the start of its reversal).
    static Path arrowHeadForEnd(const Path& path, double length, double angle);
};

extern template class PathTrimmer<KVBezierPath>;
extern template class PathTrimmer<pf::PlatformPath>;

} // namespace pw
