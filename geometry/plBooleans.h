// Boolean operations on contour arrays over the polygon clipper, and the polygon text file.
#pragma once

#include "geometry/ContourArray.h"
#include "geometry/EUPoint2d.h"
#include "geometry/PolygonClipper.h"

#include <concepts>
#include <optional>
#include <string>
#include <vector>

namespace pw {

// Anything that maps a platform point to a platform point, such as pf::AffineTransform.
template <class T>
concept PointTransform = requires(const T& t, pf::Point p) {
    { t.transformPoint(p) } -> std::convertible_to<pf::Point>;
};

} // namespace pw

// Class operations only. Coordinates widen to double on the way into the clipper and narrow back
// to float on the way out. Any thread may call them: they share no state.
class plBooleans {
public:
    plBooleans() = delete;

    // Operation numbers of `booleanOperation`.
    static constexpr int kUnite = 0;
    static constexpr int kSubtract = 1;
    static constexpr int kIntersect = 2;
    static constexpr int kExclusiveOr = 3;

    // Replaces every point of every contour, in place, by its image under `transform`.
    template <pw::PointTransform Transform>
    static void applyTransformation(const Transform& transform, pw::ContourArray& contour) {
        for (pw::Contour& c : contour)
            for (pf::Point& p : c)
                p = transform.transformPoint(p);
    }

    // Replaces `points` by the corners of triangles covering the contours' even-odd area, three
    // points per triangle (corners not narrowed to float). Empty when the clipper runs out of
    // memory; any other failed allocation throws std::bad_alloc.
    static void contoursMesh(const pw::ContourArray& contours, pw::Point2dArray& points);

    // `tool` united with (0), minus (1), intersected with (2) or exclusive-or'ed with (3) the
    // target. The target is one contour array per element: each element's contours combine by
    // the even-odd rule, and the elements are united with each other first (`uniteTarget`), so
    // an element's holes stay holes and overlapping elements never cancel. Nothing (nullopt) for
    // an empty tool, a target without contours or whose union is empty, an operation number
    // outside 0..3, or a clip that runs out of memory; an empty array when the result has no
    // area. Any other failed allocation throws std::bad_alloc.
    static std::optional<pw::ContourArray>
    booleanOperation(int operation, const pw::ContourArray& tool,
                     const std::vector<pw::ContourArray>& target);

    // The union of the target's elements, each element's contours taken as one even-odd polygon.
    // Elements without contours are left out; a single element comes back unchanged; nothing
    // when a clip runs out of memory.
    static std::optional<pw::ContourArray> uniteTarget(const std::vector<pw::ContourArray>& target);

    // One contour per polygon contour, in order, each vertex narrowed to a platform point; the
    // hole flags are dropped.
    static pw::ContourArray contourFromPolygonOperation(const ClipPolygon& polygon);

    // Fills `polygon` by way of the polygon text file: written to a file of its own in the
    // temporary directory (created by mkstemp, readable by the owner only), read back with the
    // clipper's reader (hole flags included) and removed. Coordinates are written in full, so
    // the polygon equals the one `createInMemory` builds. False, with `polygon` empty, when
    // there is no temporary directory or the file cannot be created, written or read.
    static bool createTemporaryFile(const pw::ContourArray& contours, ClipPolygon& polygon);

    // Fills `polygon` directly: one clipper contour per contour, vertices widened to double,
    // each hole flag `contourOrientationIsLeftToRight` of its contour. False, with `polygon`
    // empty, only when memory runs out.
    static bool createInMemory(const pw::ContourArray& contours, ClipPolygon& polygon);

    // True when the contour turns left (y-up) at its second point, judged from its first three
    // points only; false for fewer than three points or when either of the first two steps has
    // zero length.
    static bool contourOrientationIsLeftToRight(const pw::Contour& contour);

    // The pattern for the polygon text file: "<temporary directory>/temp_XXXXXX", whose last six
    // characters mkstemp replaces when it creates the file, so no other process can claim the
    // name first. Nothing when there is no temporary directory.
    static std::optional<std::string> nameForTempFile();
};
