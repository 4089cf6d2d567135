// KVLinearBezierPath: the editable span form of a KVBezierPath that node editing works on.
#pragma once

#include "geometry/EUCubicBezier2d.h"
#include "geometry/EUPoint2d.h"
#include "geometry/KVBezierPath.h"

#include <cstdint>
#include <string>
#include <vector>

// Span kinds. Any value other than 0 counts as a curve.
constexpr int32_t kLinearSegment = 0;
constexpr int32_t kLinearCurve = 1;

// One span: a straight segment or a cubic curve from `s` to `e` with handles `c1` (at `s`) and
// `c2` (at `e`). Segments made from line elements have zero handles. The span is the left span
// of node `li` (the node at its end) and the right span of node `ri` (the node at its start, -1
// when no node precedes it). Nodes are numbered by the element indexes of the source path.
struct LinearPathElement {
    int32_t type = kLinearSegment;
    EUPoint2d s;
    EUPoint2d e;
    EUPoint2d c1;
    EUPoint2d c2;
    int32_t li = -1;
    int32_t ri = -1;

    bool isCurve() const { return type != kLinearSegment; }
    // The span as a cubic, handles included (zero for a segment made from a line).
    EUCubicBezier2d cubic() const { return {s, c1, c2, e}; }

    friend bool operator==(const LinearPathElement&, const LinearPathElement&) = default;
};

// The spans of a path in path order, in double precision, with the source's winding rule.
// After building from a path: within a subpath each span starts where the previous one ends, and
// a closed subpath's first span has `ri` and its last span `li` equal to the subpath's move index,
// so the move node has spans on both sides. Whether a node is smooth is computed from the tangents
// of its two spans; a node's handles are the `c2` of its left span and the `c1` of its right span.
// Points coincide when they are closer than EUTolerance::epsilon().
class KVLinearBezierPath {
public:
    // No spans, non-zero winding rule.
    KVLinearBezierPath() = default;
    // The spans of `path`: one per line and curve element, one for each close whose subpath does
    // not already end at its start. A curve whose handles coincide with its ends becomes a
    // segment span that keeps its handles.
    explicit KVLinearBezierPath(const KVBezierPath& path);
    // The given spans, non-zero winding rule.
    explicit KVLinearBezierPath(std::vector<LinearPathElement> spans);

    static KVLinearBezierPath linearBezierPathWithArray(std::vector<LinearPathElement> spans) {
        return KVLinearBezierPath(std::move(spans));
    }
    static KVLinearBezierPath linearBezierPathWithKvBezierPath(const KVBezierPath& path) {
        return KVLinearBezierPath(path);
    }

    // Removes `node`, joining its two spans into one from the left span's start to the right
    // span's end (the right span's handles are kept); a node with one span loses that span. The
    // spans are then rebuilt through the path form, which renumbers the nodes. Nothing happens
    // with fewer than two spans.
    void removeCorner(int node);
    // True when the node has spans on both sides whose tangents there are longer than epsilon
    // and within 0.01 radians of parallel, pointing the same way or opposite ways.
    bool isSmooth(int node) const;
    // The node's point: the start of the first span whose `ri` is the node or the end of the first
    // span whose `li` is; the origin for a node no span carries.
    EUPoint2d getPointForIndex(int node) const;
    // "KvLinearBezierPath\n", then one line per span, for diagnostics.
    std::string description() const;

    // Inserts before span `atIndex`, or appends when atIndex >= count(); a negative index does
    // nothing. Node numbers are not changed.
    void insertElement(const LinearPathElement& element, int atIndex);
    // Removes span `index` when it is in range; else does nothing.
    void removeElementAtIndex(int index);
    // Replaces span `forIndex`: true; false and nothing changed when the index is out of range.
    bool replacePathElement(const LinearPathElement& element, int forIndex);
    // Copies span `forIndex` into `element`: true; false and `element` untouched when out of range.
    bool pathElement(LinearPathElement& element, int forIndex) const;
    // The indexes of the left span (ending at `node`) and the right span (starting at it), -1
    // where there is none; the last matching span wins.
    void spanForIndex(int node, int& left, int& right) const;
    int count() const { return static_cast<int>(_pointArray.size()); }
    // Refused on a temporary path, which would take its spans with it.
    const std::vector<LinearPathElement>& spans() const& { return _pointArray; }
    const std::vector<LinearPathElement>& spans() const&& = delete;

    KVWindingRule windingRule() const { return _windingRule; }
    void setWindingRule(KVWindingRule rule) { _windingRule = rule; }

    // The path of the spans, narrowed to single precision: a span that does not start where the
    // previous one ended opens a subpath with a move; a span that ends on its subpath's start
    // closes it (a segment becomes the close itself); the winding rule is carried over.
    KVBezierPath bezierPath() const;

    friend bool operator==(const KVLinearBezierPath&, const KVLinearBezierPath&) = default;

private:
    std::vector<LinearPathElement> _pointArray;
    KVWindingRule _windingRule = KVNonZeroWindingRule;
};
