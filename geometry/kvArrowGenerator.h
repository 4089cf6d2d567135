// kvArrowGenerator: arrow heads on the two ends of an open path, and the stroke cut back to them.
#pragma once

#include "geometry/KVBezierPath.h"

#include <optional>

// Given an outline, the start and end arrow types (0 none, 1..45; any other value acts as 1),
// their size factors and the stroke width, computes the start head, the end head and the stroke
// path: the outline shortened at each decorated end by the room its head takes, so the stroke
// neither shows through nor runs beyond it. Heads are stroked with the stroke width and, when
// closed, filled as well.
//
// Arrow frame: every head is designed pointing up the y axis with its tip at the origin and its
// body below, one unit long before it is scaled by the arrow width s, then pushed back so that
// its mitred stroke tip lands on the origin. Each type also has a length L: how far back from the
// path's end the stroke stops.
//
// Usage: arrowGeneratorWithPath, setArrowStyleStart, setStartSize, setStrokeWidth, computePath,
// then the three getters. A value: copies share nothing.
class kvArrowGenerator {
public:
    // Types 0 to kArrowTypeCount - 1 exist.
    static constexpr int kArrowTypeCount = 46;

    // A head in the arrow frame and its length L; no path for type 0.
    struct ArrowHead {
        std::optional<KVBezierPath> path;
        double length = 0.0;
    };
    // One end's result: the subpath cut back, and the head placed on the path (none when the
    // end has no head).
    struct ArrowEnd {
        KVBezierPath trimmed;
        std::optional<KVBezierPath> arrow;
    };

    // No path, types 0, start size 0, end size 1, stroke width 1, no results.
    kvArrowGenerator() = default;
    static kvArrowGenerator arrowGeneratorWithPath(const KVBezierPath& path);

    // --- Results ------------------------------------------------------------------------------

    // A new path holding the start head, then the end head (a missing head adds nothing).
    KVBezierPath bothArrowPath() const;
    // The heads and the stroke are references into the generator: refused on a temporary one.
    const std::optional<KVBezierPath>& endArrowPath() const& { return _endArrow; }
    const std::optional<KVBezierPath>& endArrowPath() const&& = delete;
    const std::optional<KVBezierPath>& startArrowPath() const& { return _startArrow; }
    const std::optional<KVBezierPath>& startArrowPath() const&& = delete;
    // The computed stroke path when either end has a type; the path given to setPath (or
    // nothing, when none was given) when both types are 0.
    const std::optional<KVBezierPath>& strokePath() const&;
    const std::optional<KVBezierPath>& strokePath() const&& = delete;

    // Computes the three results from the open form of the path: the first subpath's start and
    // the last subpath's end get heads, and the last subpath stands reversed in the stroke path.
    // A path without subpaths (or no path) leaves all three results empty.
    void computePath();

    // --- Steps, public for the shapes' own use and for checking --------------------------------

    // One end: the head of `arrowStyle` at the start of `path`, scaled so that its length is the
    // chord from the start to where the stroke now begins, and `path` with that much length cut
    // from its start. Type 0, a path shorter than the tolerance epsilon, a head length below
    // epsilon or a cut that does not move the start give no head and the path uncut.
    ArrowEnd computeFromBezierPath(const KVBezierPath& path, int arrowStyle, float size) const;
    // The arc length at which the path, flattened to 0.1, first leaves the circle of `radius`
    // about its start; when it never does, the length at its vertex farthest from the start.
    // Each move restarts the measure about its own point; closes add no length.
    static float findCurveDistanceFromStartToRadius(float radius, const KVBezierPath& inBezierPath);
    // The height of the path's bounds minus their y origin.
    static float arrowExtentSize(const KVBezierPath& path);
    // The head of `forType` in the arrow frame for the arrow width `scale`, and its length L.
    ArrowHead arrowBezierPath(int forType, float scale) const;
    // Turns a head round in the arrow frame: y negated, then moved by (0, -(w / 2) - length).
    void flipArrow(KVBezierPath& path, double length) const;
    // How far a pointed tip must be pushed back so that its mitred stroke of width w ends at the
    // tip: (w / 2) / c with c the cosine of the side from `point` to `toPoint` against the axis
    // (|dx| / |side|). Infinite for a side along the axis.
    double arrowExtraSizeFromPoint(pf::Point point, pf::Point toPoint) const;
    // The arrow width s = (5 + 10 w) f for stroke width w and size factor f.
    static float computeArrowWidthForStrokeSize(float strokeWidth, float arrowSize);

    // --- Settings -----------------------------------------------------------------------------

    void setStartSize(float startSize, float endSize) {
        _startSize = startSize;
        _endSize = endSize;
    }
    void setStrokeWidth(float width) { _width = width; }
    void setArrowStyleStart(int start, int end) {
        _startStyle = start;
        _endStyle = end;
    }
    void setPath(const KVBezierPath& path) { _originalPath = path; }

private:
    std::optional<KVBezierPath> _originalPath;
    int _startStyle = 0;
    int _endStyle = 0;
    float _startSize = 0.0f;
    float _endSize = 1.0f;
    float _width = 1.0f;
    // Results of the last computePath; empty before it.
    std::optional<KVBezierPath> _stroke;
    std::optional<KVBezierPath> _startArrow;
    std::optional<KVBezierPath> _endArrow;
};
