// Boolean clipping of two even-odd polygons by a scan-beam sweep, as contours or triangle strips.
#pragma once

#include <iosfwd>
#include <vector>

// The operation codes are the ones the booleans map their operation numbers onto.
enum ClipOperation : int {
    ClipDifference = 0, // subject minus clip
    ClipIntersection = 1,
    ClipExclusiveOr = 2,
    ClipUnion = 3,
};

struct ClipVertex {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const ClipVertex&, const ClipVertex&) = default;
};

// One contour (closed implicitly, no repeated closing vertex) or one triangle strip.
using ClipVertexList = std::vector<ClipVertex>;

// Any number of contours combined by the even-odd rule; `holeFlags` holds one entry per contour
// (1 hole, 0 outer). The clip never reads the hole flags of its inputs. An empty polygon has no
// contours and no flags.
struct ClipPolygon {
    std::vector<int> holeFlags;
    std::vector<ClipVertexList> contours;

    int contourCount() const { return static_cast<int>(contours.size()); }
};

// Triangle strips: in each strip every three consecutive vertices form one triangle.
struct ClipStripSet {
    std::vector<ClipVertexList> strips;

    int stripCount() const { return static_cast<int>(strips.size()); }
};

namespace pw {

// How a clip or a read ended.
enum class ClipStatus {
    Ok,
    OutOfMemory, // the result is left empty
    Malformed,   // a coordinate is not finite, or the polygon text is not valid; the result or
                 // the polygon read is left empty
};

} // namespace pw

// Fills `result` with `subject` `operation` `clip`. The inputs are only read, so any number of
// clips may run at once on different threads; `result` may be the same object as either input.
// Contours need not be simple: self-intersecting, nested and touching contours are fine, and a
// contour with fewer than three vertices off one horizontal line contributes nothing. Output
// contours have at least three vertices and combine by the even-odd rule; outer contours normally
// turn clockwise and holes counter-clockwise in y-up space, but a contour may touch itself at a
// vertex, and where edges of one polygon coincide it may run over itself. Coordinates are compared
// exactly except that two edges whose bottom x and slope agree within the double machine epsilon
// are treated as coincident. Cost: O((n + k) log n + s a) for n vertices, k crossings, s distinct
// vertex heights and a edges active at once.
pw::ClipStatus clipPolygon(ClipOperation operation, const ClipPolygon& subject,
                           const ClipPolygon& clip, ClipPolygon& result);

// The same operation, delivered as triangle strips of the result's area.
pw::ClipStatus clipToStrips(ClipOperation operation, const ClipPolygon& subject,
                            const ClipPolygon& clip, ClipStripSet& result);

// The area of `polygon` as triangle strips (its difference with an empty polygon).
pw::ClipStatus polygonToStrips(const ClipPolygon& polygon, ClipStripSet& result);

// Releases every contour and flag; the polygon is empty afterwards.
void freeClipPolygon(ClipPolygon& polygon);
// Releases every strip; the set is empty afterwards.
void freeClipStrips(ClipStripSet& strips);

// Reads the polygon text format: the contour count, then per contour its vertex count, its hole
// flag (only when `hasHoleFlags`, otherwise every flag is 0) and one "x y" pair per vertex, all
// separated by white space, numbers in the C locale. Negative counts, a hole flag other than 0
// or 1, missing or unparsable numbers and non-finite coordinates give Malformed; memory grows
// with what is actually read, never with a count announced in the text. On any failure
// `polygon` is left empty.
pw::ClipStatus readClipPolygon(std::istream& stream, bool hasHoleFlags, ClipPolygon& polygon);
