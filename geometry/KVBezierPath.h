// KVBezierPath: the program's own path of move, line, curve and close elements in single precision.
#pragma once

#include "geometry/StrokeReach.h"

#include "platform/archives/Coding.h"
#include "platform/graphics/LineStyles.h"
#include "platform/graphics/PathElementType.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
struct AffineTransform;
struct Color;
class GraphicsContext;
class KeyedArchiver;
class KeyedUnarchiver;
class DrawablePath;
class PlatformPath;
class SequentialArchiver;
class SequentialUnarchiver;
} // namespace pf

// Element kinds. The integers are stored in documents and match the platform path's element kinds.
enum KVPathElementType : uint32_t {
    KVMoveToElement = 0,
    KVLineToElement = 1,
    KVCurveToElement = 2,
    KVClosePathElement = 3,
};

// One element, stored by value. Move and line: points[0] is the target. Curve: control point 1,
// control point 2, end point. Close: no point is used. Unused ("spare") points carry no meaning;
// the building operations set them to zero and no operation reads them.
struct KVPathElement {
    KVPathElementType type = KVMoveToElement;
    std::array<pf::Point, 3> points{};

    // Where a move, line or curve ends (points[0], or points[2] for a curve); a close has no
    // point of its own and answers points[0].
    constexpr pf::Point endPoint() const {
        return type == KVCurveToElement ? points[2] : points[0];
    }

    friend bool operator==(const KVPathElement&, const KVPathElement&) = default;
};

namespace pw {

// Thrown when a path without elements is asked for its current point (a caller's mistake).
class NoCurrentPointError : public std::logic_error {
public:
    NoCurrentPointError() : std::logic_error("No current Point in NSBezierPath") {}
};

} // namespace pw

// Winding rules, stored in documents: at fill, clip and containment any value other than
// KVNonZeroWindingRule means even-odd.
enum KVWindingRule : uint32_t {
    KVNonZeroWindingRule = 0,
    KVEvenOddWindingRule = 1,
};

// Paths convert to and from the platform's by casting these integers: keep them equal.
static_assert(int(KVMoveToElement) == int(pf::PathElementType::MoveTo) &&
              int(KVLineToElement) == int(pf::PathElementType::LineTo) &&
              int(KVCurveToElement) == int(pf::PathElementType::CurveTo) &&
              int(KVClosePathElement) == int(pf::PathElementType::ClosePath));
static_assert(int(KVNonZeroWindingRule) == int(pf::WindingRule::NonZero) &&
              int(KVEvenOddWindingRule) == int(pf::WindingRule::EvenOdd));

// A path in the y-up document space (or any space its owner chooses): a flat array of fixed-size
// elements, a winding rule, and a platform path built on the first fill, clip, stroke, bounds or
// containment test after a change. Paths are values: a copy shares no mutable state with its
// original (it may share the immutable built platform path). Archived as "KVBezierPath".
// Const calls may build the cached platform path: a path is used from one thread at a time.
class KVBezierPath : public pf::Coding {
public:
    // Empty path, non-zero rule.
    KVBezierPath();
    // Every element of the platform path as it stands (consecutive move-tos stay separate
    // elements), then its winding rule.
    explicit KVBezierPath(const pf::PlatformPath& path);

    KVBezierPath(const KVBezierPath& other);
    KVBezierPath& operator=(const KVBezierPath& other);
    KVBezierPath(KVBezierPath&& other) noexcept;
    KVBezierPath& operator=(KVBezierPath&& other) noexcept;
    ~KVBezierPath() override;

    // Reads the keyed form: "count", "windingRule", then per element "type.%d" and its points
    // "type.%d.0" .. "type.%d.2", appended unchanged. Reading stops at the first element whose
    // type key is missing, so a damaged count can neither loop long nor allocate; an element type
    // outside 0..3 throws pf::ArchiveError, as do values of the wrong kind.
    explicit KVBezierPath(pf::KeyedUnarchiver& coder);
    // Reads the form without keys (count, rule, then type and three points per element); throws
    // pf::ArchiveError on damage, a count the data cannot hold or a type outside 0..3.
    explicit KVBezierPath(pf::SequentialUnarchiver& coder);

    static KVBezierPath bezierPath() { return {}; }
    static KVBezierPath bezierPathFromNSBezierPath(const pf::PlatformPath& path);
    // Walks the platform path through the building operations, so consecutive move-tos merge.
    static KVBezierPath bezierPathWithCGPath(const pf::PlatformPath& path);
    static KVBezierPath bezierPathWithRect(pf::Rect rect);
    static KVBezierPath bezierPathWithOvalInRect(pf::Rect rect);
    static KVBezierPath bezierPathWithRoundedRect(pf::Rect rect, float cornerRadius);
    // A new path has no current point, so this always throws pw::NoCurrentPointError.
    static KVBezierPath bezierPathWithArcFromPoint(pf::Point point1, pf::Point point2,
                                                   float radius);

    // --- Element store -------------------------------------------------------------------------

    int elementCount() const { return static_cast<int>(_pathElements.size()); }
    bool isEmpty() const { return _pathElements.empty(); }
    // Direct read access to the elements, for code that walks a path. Refused on a temporary
    // path, which would be gone before the walk.
    std::span<const KVPathElement> elements() const& { return _pathElements; }
    std::span<const KVPathElement> elements() const&& = delete;

    // The element's type; copies its used points (one for move and line, three for a curve,
    // none for a close) into associatedPoints when that is not null and leaves the rest of the
    // caller's buffer alone. An index outside 0..count-1 answers KVClosePathElement and copies
    // nothing.
    KVPathElementType elementAtIndex(int index, pf::Point* associatedPoints = nullptr) const;
    // Replaces the used points of element index from points (one or three, by type). An index
    // outside 0..count-1 does nothing.
    void setAssociatedPoints(const pf::Point* points, int index);
    // Appends the element unchanged (no move-to merging), for copying elements between paths.
    void appendElement(const KVPathElement& element) {
        _pathElements.push_back(element);
        invalidateCache();
    }

    KVWindingRule windingRule() const { return _windingRule; }
    void setWindingRule(KVWindingRule rule) { _windingRule = rule; }

    // --- Building ------------------------------------------------------------------------------

    // A move directly after a move replaces the earlier one's point.
    void moveToPoint(pf::Point point);
    void lineToPoint(pf::Point point);
    void curveToPoint(pf::Point end, pf::Point controlPoint1, pf::Point controlPoint2);
    void closePath();
    // Count 0; the array memory is kept for reuse.
    void removeAllPoints();
    // Room for `count` elements in all, so that a path whose size is known ahead is built
    // without growing its array step by step (each step holding the old array beside the new).
    void reserveElements(int count) { _pathElements.reserve(count > 0 ? size_t(count) : 0); }

    // Replays the other path's elements through the building operations, so a leading move of
    // other replaces a trailing move of this path.
    void appendBezierPath(const KVBezierPath& other);
    // The first point is a move when the path is empty, else a line; every further point a line.
    void appendBezierPathWithPoints(const pf::Point* points, int count);
    // Move to (x, y), lines round the rectangle counter-clockwise (y up), close.
    void appendBezierPathWithRect(pf::Rect rect);
    // A closed ellipse of four cubic quarters, starting at the top middle, counter-clockwise.
    void appendBezierPathWithOvalInRect(pf::Rect rect);
    // An arc of cubic quarters and one shorter last piece, angles in degrees. Starts with a move
    // on an empty path, else with a line when the current point differs from the arc's start.
    // Counter-clockwise the end angle is raised by whole turns until it is not below the start
    // (clockwise lowered until not above). Angles that are not finite or beyond 16777216 degrees
    // append nothing.
    void appendBezierPathWithArcWithCenter(pf::Point center, float radius, float startAngle,
                                           float endAngle, bool clockwise = false);
    // A line from the current point towards point1 and an arc of the radius tangent to both
    // lines point1-current and point1-point2. Coincident points, and directions that are
    // (almost) opposite or the same, give a line to point1 only. Throws pw::NoCurrentPointError
    // on an empty path.
    void appendBezierPathWithArcFromPoint(pf::Point point1, pf::Point point2, float radius);
    // Corner mask bits (y up): 1 min x/max y, 2 min x/min y, 4 max x/max y, 8 max x/min y. The
    // radius is limited to half the shorter side; a corner without its bit stays square.
    void appendBezierPathWithRoundedRect(pf::Rect rect, float cornerRadius, int inCorners = 15);

    // Maps every used point (point 0 of moves and lines, all three of curves) through the
    // transform; spare points and close elements are untouched.
    void transformUsingAffineTransform(const pf::AffineTransform& transform);

    // --- Queries -------------------------------------------------------------------------------

    // The end of the last element; after a close, the point of the nearest move before it (the
    // zero point when there is none). Throws pw::NoCurrentPointError on an empty path.
    pf::Point currentPoint() const;
    // True when any element is a close, wherever it stands.
    bool isClosed() const;
    // True when a used coordinate is NaN.
    bool isNan() const;
    // The extent of the drawn curves (not of the control points), as the platform path reports
    // it; built from the cached platform path.
    pf::Rect bounds() const;
    // Fill containment under the winding rule, with the last subpath closed for the test. A path
    // with a NaN coordinate contains nothing.
    bool containsPoint(pf::Point point) const;
    // The same subpaths in reverse order, each run backwards.
    KVBezierPath bezierPathByReversingPath() const;
    // One line per element, for diagnostics.
    std::string description() const;

    // --- Platform path and drawing -------------------------------------------------------------

    // The path as a new platform path, with this path's winding rule. The platform path needs a
    // current point for a line or curve: one before any move starts its subpath at the origin.
    pf::PlatformPath nsbezierPath() const;
    // Adds the cached platform path to the context and fills, clips to or strokes it (fill and
    // clip under this path's rule, stroke with the context's current line settings).
    void fill(pf::GraphicsContext& context) const;
    void addClip(pf::GraphicsContext& context) const;
    void stroke(pf::GraphicsContext& context) const;
    // Rebuilds the cached platform path from the elements.
    void buildCGPath() const;
    // The cached platform path in the form the graphics context draws, built when missing:
    // drawing from several threads at once needs it built before.
    const pf::DrawablePath& drawablePath() const&;
    const pf::DrawablePath& drawablePath() const&& = delete;
    // The same, shared: it stays as it is while the path changes or goes.
    std::shared_ptr<const pf::DrawablePath> sharedDrawablePath() const;
    // Drops the cached platform path and joins; every change of elements or points calls it.
    void invalidateCache() {
        _pathRef.reset();
        _strokeJoins.reset();
    }
    // What the elements tell of a stroke's reach (StrokeReach.h), found when missing: culling
    // from several threads at once needs it found before.
    const StrokeJoins& strokeJoins() const;
    // While one lives on this thread, fill, stroke and addClip of a path without a cached
    // platform path build one for the call only: output that draws every element once then keeps
    // no second and third copy of every outline in memory. Paths already cached draw from it.
    class TransientDrawingScope {
    public:
        TransientDrawingScope();
        ~TransientDrawingScope();
        TransientDrawingScope(const TransientDrawingScope&) = delete;
        TransientDrawingScope& operator=(const TransientDrawingScope&) = delete;
    };

    // --- Path strings --------------------------------------------------------------------------

    // "M x y ", "L x y ", "C x1 y1 x2 y2 x y ", "Z " per element, numbers as "%lg" in the C
    // locale whatever the process locale.
    std::string stringPathDescription() const;
    // Reads a path string. On a malformed token the error is logged and the elements read
    // before it are kept; nothing after it is read.
    static KVBezierPath bezierPathFromStringPathDescrition(std::string_view text);

    // --- Archiving -----------------------------------------------------------------------------

    std::string_view archiveClassName() const override { return "KVBezierPath"; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    void encodeWithSequentialCoder(pf::SequentialArchiver& coder) const override;
    // Registers the archive class name with the coding registry; once, before decoding.
    static void registerArchiveClass();

    // --- Hit testing and nearest points (KVBezierPathHitTesting.cpp) -------------------------
    // All of these measure the outline as drawn (a close adds the segment back to the subpath's
    // start unless its ends lie within 0.01), never the filled area, in the path's own space.

    // The point of the outline nearest to `point`; the origin for a path that draws nothing.
    pf::Point projectPointOnPath(pf::Point point) const;
    // The node (end point of a move, line or curve; never a control point) nearest to `point`,
    // the first in element order on a tie; nothing when the path has no node.
    std::optional<pf::Point> nearestPathPoint(pf::Point point) const;
    // True when a piece of the outline, closing segments included, crosses the rectangle's
    // border. A path wholly inside or wholly outside the rectangle answers false.
    bool inside(pf::Rect rect) const;
    // True when a piece of the outline lies closer to `point` than the gravity (path units); a
    // distance equal to the gravity misses. Nodes, control points and the fill play no part.
    bool pick(pf::Point point, float withinGravityField) const;

    // --- Metrics and queries (KVBezierPathMetrics.cpp) -----------------------------------------

    // The point at arc length `length` along the lines and curves (closing segments are not
    // walked here); false, and nothing written, when no piece takes the length (below 0, at or
    // beyond the walked total, an empty path).
    bool evaluatePathAtLength(double length, pf::Point& computePoint) const;
    // The same, with the direction there: a line's unit vector, a curve's first derivative (not
    // normalised).
    bool evaluatePathAtLength(double length, pf::Point& computePoint, pf::Point& direction) const;
    // The same, with the direction's angle counter-clockwise from the x axis (y up), radians in
    // [0, 2 pi); 0 for a zero direction.
    bool evaluatePathAtLength(double length, pf::Point& computePoint, double& angle) const;
    // Arc length of the outline, closing segments included (each curve to the tolerance epsilon).
    double length() const;
    // Crossings of the outline with the line through `point` along `vector`, in element order; a
    // close tests its segment even when it has no length. A crossing at a node shared by two
    // pieces may appear twice.
    std::vector<pf::Point> intersectWithLinePoint(pf::Point point, pf::Point vector) const;
    // Arc length from the start to the outline point nearest to `point` (on a curve the
    // parameter stands for the fraction of its length); 0 for a path that draws nothing.
    double projectPointOnPathAndComputeLength(pf::Point point) const;
    // The end of the last element; after a close the start of that subpath (the origin when it
    // has no move); the origin for an empty path.
    pf::Point endPoint() const;
    // The point of element 0 when it is a move; the origin otherwise.
    pf::Point startPoint() const;
    // A copy without lines and curves that end within 0.01 of the move they follow, and without
    // trailing moves; it keeps the source's winding rule.
    static KVBezierPath bezierByRemovingRedundantPathElements(const KVBezierPath& path);
    // One open path per subpath that draws something (closes become lines to the start).
    static std::vector<KVBezierPath> arrayOfBezierSubPath(const KVBezierPath& path);
    // The same outline with every close replaced by a line to its subpath's start.
    static KVBezierPath bezierPathOpen(const KVBezierPath& path);

    // --- Trimming by length (KVBezierPathTrimming.cpp) -----------------------------------------
    // Curve lengths here are estimates by recursive halving in single precision within an error
    // (0.1 where none is given), apart from length() above.

    // Two barbs of `length` at the end of the path, turned by +-angle degrees about its end.
    KVBezierPath bezierPathWithArrowHeadForEndOfLength(double length, double angle) const;
    // Two barbs of `length` along the start, turned by +-angle degrees about firstPoint.
    KVBezierPath bezierPathWithArrowHeadForStartOfLength(double length, double angle) const;
    // Appends other's elements through the building operations, except a move at index 0.
    void appendBezierPathRemovingInitialMoveToPoint(const KVBezierPath& other);
    // The point of element 0 when it is a move; the origin otherwise.
    pf::Point firstPoint() const;
    // The path beyond `length`: every move kept (consecutive ones merge), the piece where the
    // length runs out starting at its cut point.
    KVBezierPath bezierPathByTrimmingFromLength(double length) const;
    KVBezierPath bezierPathByTrimmingFromLength(double length, double withMaximumError) const;
    // The first `length` of the path; a copy of the whole when the length is at least its own.
    KVBezierPath bezierPathByTrimmingToLength(double length) const;
    KVBezierPath bezierPathByTrimmingToLength(double length, double withMaximumError) const;
    double lengthWithMaximumError(double error) const;

    // --- Node editing (KVBezierPathNodeEditing.cpp) --------------------------------------------
    // Nodes are numbered by element index (a move's point, the end of a line or curve); each edit
    // works on the span form (KVLinearBezierPath) and returns a new path, nothing when the edit
    // does not apply. Points coincide within EUTolerance::epsilon() unless a distance is named.

    // The points where an open subpath ends: every span end point met exactly once.
    std::vector<pf::Point> endPoints() const;
    // Every curve handle shortened (Less) or lengthened (More) by 5 % along its own direction.
    KVBezierPath bezierPathBySmoothingLess() const;
    KVBezierPath bezierPathBySmoothingMore() const;
    // bezierPathBySharpenPoint on every node; a copy when no node qualifies.
    KVBezierPath bezierPathBySharpeningPath() const;
    // bezierPathBySmoothingPoint on every node with spans on both sides; a copy when none has.
    KVBezierPath bezierPathBySmoothingPath() const;
    // Splits the span nearest to `point` where the point projects onto it; nothing for a path
    // without spans or when a half would not be longer than epsilon.
    std::optional<KVBezierPath> bezierPathByAddingPoint(pf::Point point) const;
    // Removes the span nearest to `point`: its subpath reopens at the removed span (a closed one
    // becomes open from the span's end round to its start; an open one falls in two, the part
    // after the span first); other subpaths stay as they were. Nothing for one span or none.
    std::optional<KVBezierPath> bezierPathByRemovingElementNearPoint(pf::Point point) const;
    // True when the tangents on both sides of the node are parallel within 0.01 radians.
    bool isSmooth(int node) const;
    // Retracts both handles at the node onto it (segments are left alone).
    KVBezierPath bezierPathBySharpenPoint(int node) const;
    // Makes both spans at the node curves whose handles there lie on one line, along the mean of
    // the two chord directions, each a third of its chord long; nothing for a node without a span
    // on either side.
    std::optional<KVBezierPath> bezierPathBySmoothingPoint(int node) const;
    // Joins the first subpath of `path` and the first of `withPath` that have a free end within
    // 0.01 of `atPoint`, end to start (reversing one when their ends or starts meet), and appends
    // the other subpaths of both; nothing when either has no such end or the ends do not meet.
    static std::optional<KVBezierPath> bezierPathByJoiningPath(const KVBezierPath& path,
                                                               const KVBezierPath& withPath,
                                                               pf::Point atPoint);

    // --- Gradient fill and stroke outline (KVBezierPathGradient.cpp, KVBezierPathOutline.cpp) --

    // Fills the path (under its winding rule) with a two-colour gradient in the path's own
    // coordinates; the context's state is left as it was. Type 0: linear, endColor at `from` and
    // startColor at `to`, constant beyond both. Type 1: radial about `from`, startColor at the
    // centre and endColor from the distance |to - from| on. Any other type: Gaussian about
    // `from`, startColor at the centre fading to endColor with a standard deviation of a third
    // of |to - from|. When `from` equals `to` the whole path takes endColor.
    void fillGradient(pf::GraphicsContext& context, pf::Point from, pf::Point to,
                      const pf::Color& startColor, const pf::Color& endColor, int type) const;
    // The outline of `path` stroked with `width` and the cap (0 butt, 1 round, 2 square) and join
    // (0 miter, 1 round, 2 bevel; miter limit 10) codes, unknown codes counting as 0, no dash,
    // as a new fillable path with the non-zero rule; curves stay curves. Nothing for a null
    // path; an empty path when nothing would be stroked: an empty source, a NaN coordinate, a
    // width that is not positive and finite, or a box grown by 2 x width on every side that
    // rounds to no width or height. Computed on the geometry alone, so its cost follows the
    // element count, never the path's extent.
    static std::optional<KVBezierPath>
    bezierPathFromStrokePath(const KVBezierPath* path, float width, int lineCap, int lineJoin);

    friend bool operator==(const KVBezierPath& a, const KVBezierPath& b) {
        return a._windingRule == b._windingRule && a._pathElements == b._pathElements;
    }

private:
    const pf::PlatformPath& cachedPath() const&;
    const pf::PlatformPath& cachedPath() const&& = delete;
    // Calls draw with the cached platform path, or within a TransientDrawingScope with one
    // built for the call when none is cached.
    template <class Draw> void drawWith(Draw&& draw) const;

    // Invariant: when not null, describes exactly the current elements (the winding rule is not
    // part of it). Immutable once built, so copies may share it.
    mutable std::shared_ptr<const pf::DrawablePath> _pathRef;
    // The same for the joins.
    mutable std::optional<StrokeJoins> _strokeJoins;
    std::vector<KVPathElement> _pathElements;
    KVWindingRule _windingRule = KVNonZeroWindingRule;
};
