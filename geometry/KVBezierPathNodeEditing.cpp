// KVBezierPath node editing: handles, sharp and smooth nodes, spans added and removed, joins.
#include "geometry/KVBezierPath.h"

#include "geometry/EUCubicBezier2d.h"
#include "geometry/EUSegment2d.h"
#include "geometry/EUTolerance.h"
#include "geometry/KVLinearBezierPath.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

namespace {

// Counts points, merging each into the first counted point it coincides with (closer than
// epsilon). Points are found through a grid of epsilon-wide cells, so only the 3 x 3 cells around a
// point can hold its matches: linear time for a path instead of quadratic.
class CoincidentPointCounter {
public:
    void add(const EUPoint2d& point) {
        const int64_t cx = cell(point._x);
        const int64_t cy = cell(point._y);
        int first = -1;
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto found = _grid.find(key(cx + dx, cy + dy));
                if (found == _grid.end())
                    continue;
                for (int index : found->second) {
                    if ((first < 0 || index < first) &&
                        EUPoint2d::coincides(_points[static_cast<size_t>(index)].first, point))
                        first = index;
                }
            }
        }
        if (first >= 0) {
            ++_points[static_cast<size_t>(first)].second;
            return;
        }
        _grid[key(cx, cy)].push_back(static_cast<int>(_points.size()));
        _points.emplace_back(point, 1);
    }

    // The points counted exactly once, in the order they were first added.
    std::vector<pf::Point> single() const {
        std::vector<pf::Point> points;
        for (const auto& [point, count] : _points) {
            if (count == 1)
                points.push_back(euPointToNSPoint(point));
        }
        return points;
    }

private:
    static int64_t cell(double coordinate) {
        // Far-away (and NaN) coordinates share the outermost cells; their distance still decides.
        constexpr double kLimit = 4e18;
        const double c = std::floor(coordinate / EUTolerance::epsilon());
        if (!(std::abs(c) < kLimit))
            return c > 0 ? static_cast<int64_t>(kLimit) : -static_cast<int64_t>(kLimit);
        return static_cast<int64_t>(c);
    }
    // Cells that share a key only add candidates; the distance test sorts them out.
    static uint64_t key(int64_t cx, int64_t cy) {
        return static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cy);
    }

    std::vector<std::pair<EUPoint2d, int>> _points;
    std::unordered_map<uint64_t, std::vector<int>> _grid;
};

// The left span (ending at a node) and the right span (starting at it); -1 where there is none.
using NodeSpans = std::pair<int, int>;

// Handle length changes of bezierPathBySmoothingMore / Less: a twentieth of the handle's length.
constexpr double kLengthenHandles = 20.0;
constexpr double kShortenHandles = -20.0;

LinearPathElement spanAt(const KVLinearBezierPath& linear, int index) {
    LinearPathElement span;
    linear.pathElement(span, index);
    return span;
}

// The unit vector from a to b; the zero vector when they are equal.
EUVector2d unitChord(const EUPoint2d& a, const EUPoint2d& b) {
    EUVector2d chord = b - a;
    chord.normalize();
    return chord;
}

// Moves the handle at `end` along its own direction by its length / factor; a zero handle stays.
void changeHandle(EUPoint2d& handle, const EUPoint2d& end, double factor) {
    EUVector2d direction = handle - end;
    const double length = direction.length();
    direction.normalize();
    handle.addScaled(direction, length / factor);
}

void changeHandleLengths(KVLinearBezierPath& linear, double factor) {
    for (int i = 0; i < linear.count(); ++i) {
        LinearPathElement span = spanAt(linear, i);
        if (!span.isCurve())
            continue;
        changeHandle(span.c1, span.s, factor);
        changeHandle(span.c2, span.e, factor);
        linear.replacePathElement(span, i);
    }
}

// Retracts the handles at the node between the two spans onto it. Each span is read just before
// it is changed, so a closed subpath of one span (left and right the same) keeps both edits.
void sharpenNode(KVLinearBezierPath& linear, NodeSpans spans) {
    const auto [left, right] = spans;
    if (left >= 0) {
        LinearPathElement span = spanAt(linear, left);
        if (span.isCurve()) {
            span.c2 = span.e;
            linear.replacePathElement(span, left);
        }
    }
    if (right >= 0) {
        LinearPathElement span = spanAt(linear, right);
        if (span.isCurve()) {
            span.c1 = span.s;
            linear.replacePathElement(span, right);
        }
    }
}

// Makes the span a curve with handles at the thirds of its chord, unless it is one already.
void makeCurve(KVLinearBezierPath& linear, int index) {
    LinearPathElement span = spanAt(linear, index);
    if (span.isCurve())
        return;
    EUCubicBezier2d cubic;
    cubic.setFromSegment(EUSegment2d(span.s, span.e));
    span.type = kLinearCurve;
    span.c1 = cubic.p1();
    span.c2 = cubic.p2();
    linear.replacePathElement(span, index);
}

// Lines up the handles at the node between the two spans along the mean of their chord
// directions; false, and nothing changed, when the node lacks a span on either side. A zero-length
// chord has no direction and contributes none, so the handles follow the other chord (or stay on
// the node).
bool smoothNode(KVLinearBezierPath& linear, NodeSpans spans) {
    const auto [left, right] = spans;
    if (left < 0 || right < 0)
        return false;
    makeCurve(linear, left);
    makeCurve(linear, right);

    LinearPathElement leftSpan = spanAt(linear, left);
    const LinearPathElement rightChord = spanAt(linear, right);
    const EUVector2d sum =
        unitChord(leftSpan.s, leftSpan.e) + unitChord(rightChord.s, rightChord.e);
    EUVector2d direction = 0.5 * sum;
    direction.normalize();

    const double leftThird = EUPoint2d::distance(leftSpan.s, leftSpan.e) / 3.0;
    leftSpan.c2 = leftSpan.e - direction * leftThird;
    linear.replacePathElement(leftSpan, left);

    LinearPathElement rightSpan = spanAt(linear, right);
    const double rightThird = EUPoint2d::distance(rightSpan.s, rightSpan.e) / 3.0;
    rightSpan.c1 = rightSpan.s + direction * rightThird;
    linear.replacePathElement(rightSpan, right);
    return true;
}

// The left and right span of every node of the source, as spanForIndex finds them, in one pass;
// -1 where a node has no such span. The whole-path edits change no span index, so it holds
// throughout.
std::vector<NodeSpans> spansOfEveryNode(const KVLinearBezierPath& linear, int elementCount) {
    std::vector<NodeSpans> table(static_cast<size_t>(elementCount), NodeSpans{-1, -1});
    for (int i = 0; i < linear.count(); ++i) {
        const LinearPathElement& span = linear.spans()[static_cast<size_t>(i)];
        if (span.li >= 0 && span.li < elementCount)
            table[static_cast<size_t>(span.li)].first = i;
        if (span.ri >= 0 && span.ri < elementCount)
            table[static_cast<size_t>(span.ri)].second = i;
    }
    return table;
}

NodeSpans spansOf(const KVLinearBezierPath& linear, int node) {
    NodeSpans spans;
    linear.spanForIndex(node, spans.first, spans.second);
    return spans;
}

double distanceToSpan(const LinearPathElement& span, const EUPoint2d& point) {
    if (span.isCurve())
        return euDistancePointToCubic(point, span.cubic());
    return euDistancePointToSegment(point, EUSegment2d(span.s, span.e));
}

// The index of the span nearest to the point, the first of equally near ones; -1 without spans.
int nearestSpan(const KVLinearBezierPath& linear, const EUPoint2d& point) {
    int nearest = -1;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < linear.count(); ++i) {
        const double distance = distanceToSpan(linear.spans()[static_cast<size_t>(i)], point);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

// The halves of the span split where the point projects onto it, or nothing when a half would
// not be longer than epsilon.
std::optional<std::pair<LinearPathElement, LinearPathElement>>
splitSpan(const LinearPathElement& span, const EUPoint2d& point) {
    const double epsilon = EUTolerance::epsilon();
    LinearPathElement first = span;
    LinearPathElement second = span;
    if (span.isCurve()) {
        const EUCubicBezier2d cubic = span.cubic();
        EUCubicBezier2d left;
        EUCubicBezier2d right;
        cubic.split(cubic.projectParameter(point), left, right);
        if (left.length() <= epsilon || right.length() <= epsilon)
            return std::nullopt;
        first.type = second.type = kLinearCurve;
        first.s = left.p0();
        first.c1 = left.p1();
        first.c2 = left.p2();
        first.e = left.p3();
        second.s = right.p0();
        second.c1 = right.p1();
        second.c2 = right.p2();
        second.e = right.p3();
        return std::pair{first, second};
    }
    // The new node goes where the click projects onto the segment, wherever along it the click
    // lies, not at the click's distance from the start.
    const EUSegment2d segment(span.s, span.e);
    EUPoint2d foot;
    euClosestPointOnSegment(point, segment, foot);
    EUSegment2d left;
    EUSegment2d right;
    segment.split(segment.parameterOfPoint(foot), left, right);
    if (left.length() <= epsilon || right.length() <= epsilon)
        return std::nullopt;
    first = LinearPathElement{kLinearSegment, left.start(), left.end(), {}, {}, span.li, span.ri};
    second =
        LinearPathElement{kLinearSegment, right.start(), right.end(), {}, {}, span.li, span.ri};
    return std::pair{first, second};
}

// The first and one-past-last span of the subpath holding span `index`: neighbouring spans of one
// subpath share a node (the left one's end node is the right one's start node).
std::pair<int, int> subpathRange(const std::vector<LinearPathElement>& spans, int index) {
    int first = index;
    while (first > 0 &&
           spans[static_cast<size_t>(first - 1)].li == spans[static_cast<size_t>(first)].ri)
        --first;
    int end = index + 1;
    while (end < static_cast<int>(spans.size()) &&
           spans[static_cast<size_t>(end - 1)].li == spans[static_cast<size_t>(end)].ri)
        ++end;
    return {first, end};
}

// The first subpath with a free end within 0.01 of the point, taken out of the list.
std::optional<KVBezierPath> takeSubpathEndingAt(std::vector<KVBezierPath>& subpaths,
                                                pf::Point point) {
    for (auto it = subpaths.begin(); it != subpaths.end(); ++it) {
        for (const pf::Point& end : it->endPoints()) {
            if (nsPointsCoincide(end, point) != 0.0) {
                KVBezierPath taken = std::move(*it);
                subpaths.erase(it);
                return taken;
            }
        }
    }
    return std::nullopt;
}

// The two subpaths end to start, reversing one where their ends or starts meet (within 0.01).
std::optional<KVBezierPath> joinEnds(const KVBezierPath& a, const KVBezierPath& b) {
    auto meet = [](pf::Point p, pf::Point q) { return nsPointsCoincide(p, q) != 0.0; };
    KVBezierPath joined;
    if (meet(a.endPoint(), b.startPoint())) {
        joined.appendBezierPath(a);
        joined.appendBezierPath(b);
    } else if (meet(b.endPoint(), a.startPoint())) {
        joined.appendBezierPath(b);
        joined.appendBezierPath(a);
    } else if (meet(a.endPoint(), b.endPoint())) {
        joined.appendBezierPath(a);
        joined.appendBezierPath(b.bezierPathByReversingPath());
    } else if (meet(a.startPoint(), b.startPoint())) {
        joined.appendBezierPath(a.bezierPathByReversingPath());
        joined.appendBezierPath(b);
    } else {
        return std::nullopt;
    }
    return joined;
}

} // namespace

std::vector<pf::Point> KVBezierPath::endPoints() const {
    const KVLinearBezierPath linear(*this);
    CoincidentPointCounter counter;
    for (const LinearPathElement& span : linear.spans()) {
        counter.add(span.s);
        counter.add(span.e);
    }
    return counter.single();
}

KVBezierPath KVBezierPath::bezierPathBySmoothingLess() const {
    KVLinearBezierPath linear(*this);
    changeHandleLengths(linear, kShortenHandles);
    return linear.bezierPath();
}

KVBezierPath KVBezierPath::bezierPathBySmoothingMore() const {
    KVLinearBezierPath linear(*this);
    changeHandleLengths(linear, kLengthenHandles);
    return linear.bezierPath();
}

// The whole-path edits change every node on one span form and convert back once: converting back
// after each node would renumber the nodes of later subpaths whenever a closing segment turned into
// a curve (and gained a close element), so nodes would be missed.
KVBezierPath KVBezierPath::bezierPathBySharpeningPath() const {
    KVLinearBezierPath linear(*this);
    bool changed = false;
    for (const NodeSpans& spans : spansOfEveryNode(linear, elementCount())) {
        if (spans.first < 0 && spans.second < 0)
            continue;
        sharpenNode(linear, spans);
        changed = true;
    }
    return changed ? linear.bezierPath() : *this;
}

KVBezierPath KVBezierPath::bezierPathBySmoothingPath() const {
    KVLinearBezierPath linear(*this);
    bool changed = false;
    for (const NodeSpans& spans : spansOfEveryNode(linear, elementCount()))
        changed = smoothNode(linear, spans) || changed;
    return changed ? linear.bezierPath() : *this;
}

std::optional<KVBezierPath> KVBezierPath::bezierPathByAddingPoint(pf::Point point) const {
    KVLinearBezierPath linear(*this);
    const EUPoint2d target = euPointFromNSPoint(point);
    const int nearest = nearestSpan(linear, target);
    if (nearest < 0)
        return std::nullopt;
    const auto halves = splitSpan(spanAt(linear, nearest), target);
    if (!halves)
        return std::nullopt;
    linear.removeElementAtIndex(nearest);
    linear.insertElement(halves->first, nearest);
    linear.insertElement(halves->second, nearest + 1);
    return linear.bezierPath();
}

std::optional<KVBezierPath>
KVBezierPath::bezierPathByRemovingElementNearPoint(pf::Point point) const {
    const KVLinearBezierPath linear(*this);
    if (linear.count() == 1)
        return std::nullopt;
    const int nearest = nearestSpan(linear, euPointFromNSPoint(point));
    if (nearest < 0)
        return std::nullopt;
    // Only the removed span's subpath is rotated to start after it; rotating the whole span list
    // would reorder the subpaths and cut a closed subpath of a compound path into two open pieces.
    const std::vector<LinearPathElement>& spans = linear.spans();
    const auto [first, end] = subpathRange(spans, nearest);
    std::vector<LinearPathElement> reopened;
    reopened.reserve(spans.size() - 1);
    reopened.insert(reopened.end(), spans.begin(), spans.begin() + first);
    reopened.insert(reopened.end(), spans.begin() + nearest + 1, spans.begin() + end);
    reopened.insert(reopened.end(), spans.begin() + first, spans.begin() + nearest);
    reopened.insert(reopened.end(), spans.begin() + end, spans.end());
    KVLinearBezierPath result(std::move(reopened));
    result.setWindingRule(windingRule());
    return result.bezierPath();
}

bool KVBezierPath::isSmooth(int node) const {
    return KVLinearBezierPath(*this).isSmooth(node);
}

KVBezierPath KVBezierPath::bezierPathBySharpenPoint(int node) const {
    KVLinearBezierPath linear(*this);
    sharpenNode(linear, spansOf(linear, node));
    return linear.bezierPath();
}

std::optional<KVBezierPath> KVBezierPath::bezierPathBySmoothingPoint(int node) const {
    KVLinearBezierPath linear(*this);
    if (!smoothNode(linear, spansOf(linear, node)))
        return std::nullopt;
    return linear.bezierPath();
}

std::optional<KVBezierPath> KVBezierPath::bezierPathByJoiningPath(const KVBezierPath& path,
                                                                  const KVBezierPath& withPath,
                                                                  pf::Point atPoint) {
    std::vector<KVBezierPath> subpathsA = arrayOfBezierSubPath(path);
    std::vector<KVBezierPath> subpathsB = arrayOfBezierSubPath(withPath);
    const std::optional<KVBezierPath> a = takeSubpathEndingAt(subpathsA, atPoint);
    const std::optional<KVBezierPath> b = takeSubpathEndingAt(subpathsB, atPoint);
    if (!a || !b)
        return std::nullopt;
    const std::optional<KVBezierPath> joined = joinEnds(*a, *b);
    if (!joined)
        return std::nullopt;
    // Through the span form, so that the second part continues the first part's subpath where it
    // starts on the first part's end, instead of opening a subpath of its own.
    KVBezierPath result = KVLinearBezierPath(*joined).bezierPath();
    for (const KVBezierPath& rest : subpathsA)
        result.appendBezierPath(rest);
    for (const KVBezierPath& rest : subpathsB)
        result.appendBezierPath(rest);
    return result;
}
