// The platform path: move/line/curve/close elements in double, with its line settings,
// bounds, containment, flattening, reversal and stroke outlines.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/LineStyles.h"
#include "platform/graphics/PathElementType.h"
#include "platform/graphics/PathSink.h"
#include "platform/graphics/PointD.h"
#include "platform/graphics/Rect.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

class QPainterPath;

namespace pf {

// One element. Move and line use points[0]; a curve holds controlPoint1, controlPoint2, end in
// points[0..2] (the platform's order); a close path uses no point.
struct PathElement {
    PathElementType type = PathElementType::MoveTo;
    std::array<PointD, 3> points{};

    // The point where the element ends (points[0] or points[2]); undefined for a close path.
    constexpr PointD endPoint() const {
        return type == PathElementType::CurveTo ? points[2] : points[0];
    }
    friend constexpr bool operator==(const PathElement&, const PathElement&) = default;
};

class PlatformPath {
public:
    static constexpr double DefaultLineWidth = 1.0;
    static constexpr double DefaultMiterLimit = 10.0;
    static constexpr double DefaultFlatness = 0.6;
    // The miter limit of stroke outlines, whatever the path's own.
    static constexpr double StrokeOutlineMiterLimit = 10.0;

    PlatformPath() = default;

    static PlatformPath rect(const Rect& rect);
    static PlatformPath oval(const Rect& rect);

    // --- Construction. Coordinates are used as given; a NaN is stored (drawing skips it). ---
    void moveTo(PointD point);
    // A line or curve needs a current point: on an empty path they throw std::logic_error
    // ("No current point for line" / "... for curve"). After a close path a move to the closed
    // subpath's start is inserted first, so every subpath begins with an explicit move.
    void lineTo(PointD point);
    void curveTo(PointD end, PointD controlPoint1, PointD controlPoint2);
    // Does nothing on an empty path or right after another close path.
    void closePath();
    // Offsets from the current point; they throw std::logic_error on an empty path.
    void relativeMoveTo(PointD delta);
    void relativeLineTo(PointD delta);
    void relativeCurveTo(PointD end, PointD controlPoint1, PointD controlPoint2);
    void appendElement(const PathElement& element);

    // A closed rectangle subpath: min corner, then counter-clockwise in y-up space.
    void appendRect(const Rect& rect);
    // A closed ellipse of four curves inscribed in `rect`, starting at its right middle point.
    void appendOval(const Rect& rect);
    // An arc of `radius` around `center` from `startAngle` to `endAngle` (degrees,
    // counter-clockwise from the x axis in y-up space unless `clockwise`), drawn with at most
    // quarter-circle curves; connects to the current point with a line, or moves to the arc's
    // start on an empty path.
    void appendArc(PointD center, double radius, double startAngle, double endAngle,
                   bool clockwise = false);
    // Lines through the points: the first continues an open subpath with a line, or starts a
    // new subpath with a move on an empty path or after a close. Nothing for an empty span.
    void appendPoints(std::span<const PointD> points);
    // Every element of `other`, in order (its settings are not taken).
    void appendPath(const PlatformPath& other);
    void removeAllPoints();

    // --- Elements. ---
    bool isEmpty() const { return _elements.empty(); }
    int elementCount() const { return static_cast<int>(_elements.size()); }
    // `index` must lie in 0..elementCount()-1. Accessors that hand out references into the path
    // are refused on a temporary one.
    const PathElement& elementAt(int index) const& { return _elements[static_cast<size_t>(index)]; }
    const PathElement& elementAt(int index) const&& = delete;
    const std::vector<PathElement>& elements() const& { return _elements; }
    const std::vector<PathElement>& elements() const&& = delete;
    // Replaces the points of the element at `index`, keeping its type.
    void setAssociatedPoints(int index, const std::array<PointD, 3>& points);
    // The end of the last element (the subpath start after a close path); nothing when empty.
    std::optional<PointD> currentPoint() const;
    // Sends the elements in order.
    void replay(PathSink& sink) const;
    // Sends `elements` in order: each move, line, curve and close to the sink's own word.
    static void replayElements(std::span<const PathElement> elements, PathSink& sink);

    // --- Settings. ---
    WindingRule windingRule() const { return _windingRule; }
    void setWindingRule(WindingRule rule) { _windingRule = rule; }
    double lineWidth() const { return _lineWidth; }
    void setLineWidth(double width) { _lineWidth = width; }
    LineCap lineCapStyle() const { return _lineCap; }
    void setLineCapStyle(LineCap cap) { _lineCap = cap; }
    LineJoin lineJoinStyle() const { return _lineJoin; }
    void setLineJoinStyle(LineJoin join) { _lineJoin = join; }
    double miterLimit() const { return _miterLimit; }
    void setMiterLimit(double limit) { _miterLimit = limit; }
    // Maximum distance of a flattened segment from its curve, in path units.
    double flatness() const { return _flatness; }
    void setFlatness(double flatness) { _flatness = flatness; }
    const std::vector<double>& lineDash() const& { return _dash; }
    const std::vector<double>& lineDash() const&& = delete;
    double lineDashPhase() const { return _dashPhase; }
    // An empty pattern strokes solid.
    void setLineDash(std::vector<double> pattern, double phase);

    // --- Geometry. ---
    // The tight box of the path: every end point (move-tos included) and the extrema of the
    // curves, not their control points. The zero rect for an empty path.
    Rect bounds() const;
    // The box of every point, control points included.
    Rect controlPointBounds() const;
    // Double-precision forms of the two boxes: {minX, minY, maxX, maxY}; nothing when empty.
    std::optional<std::array<double, 4>> boundsD() const;
    std::optional<std::array<double, 4>> controlPointBoundsD() const;
    // Inside test under the path's winding rule; open subpaths count as closed. Crossings
    // with curves are exact (roots of the cubic), not flattened.
    bool containsPoint(PointD point) const;
    bool containsPoint(PointD point, WindingRule rule) const;
    // Where the outline crosses the horizontal line at `y` (open subpaths closed), sorted by
    // x, with +1 for a piece going down (growing y) and -1 for one going up. They are the very
    // crossings containsPoint counts: a point on the line is inside exactly when the crossings
    // right of it (x greater than its own) add up to a non-zero winding, or are odd in number
    // for even-odd. None for a non-finite y.
    struct Crossing {
        double x = 0.0;
        int direction = 0;
    };
    std::vector<Crossing> horizontalCrossings(double y) const;

    // A copy with every curve replaced by lines within `flatness` (the path's own when <= 0).
    PlatformPath flattened(double flatness = 0.0) const;
    // The whole element sequence backwards: subpath order reversed, each subpath reversed,
    // closed subpaths stay closed, lone move-tos kept. Settings are copied.
    PlatformPath reversed() const;
    // Maps every point through `transform`.
    void transform(const AffineTransform& transform);
    PlatformPath transformed(const AffineTransform& transform) const;
    // The outline of the stroke under the path's width, cap, join and dash (miter limit 10),
    // as a non-zero filled path; a subpath that ends on its start is closed. It covers what
    // cairo strokes: a subpath that never leaves its start point is a dot under round caps
    // (nothing under the others), a dash of length 0 is a dot or a square under round or
    // square caps. Empty for an empty path, a width <= 0, or a stroke that draws nothing.
    PlatformPath strokedOutline() const;

    // A dash pattern strokes dashed only when it has an entry, no negative or non-finite entry
    // and a positive finite sum; any other pattern strokes solid.
    static bool isValidDash(std::span<const double> pattern);

    QPainterPath toQPainterPath() const;
    // Elements of `path` (Qt keeps curves as cubics only); a subpath ending on its start gets
    // a close element; the fill rule becomes the winding rule.
    static PlatformPath fromQPainterPath(const QPainterPath& path);

private:
    void startSubpathAfterClose();
    PointD requireCurrentPoint(const char* message) const;

    std::vector<PathElement> _elements;
    WindingRule _windingRule = WindingRule::NonZero;
    double _lineWidth = DefaultLineWidth;
    LineCap _lineCap = LineCap::Butt;
    LineJoin _lineJoin = LineJoin::Miter;
    double _miterLimit = DefaultMiterLimit;
    double _flatness = DefaultFlatness;
    std::vector<double> _dash;
    double _dashPhase = 0.0;
};

} // namespace pf
