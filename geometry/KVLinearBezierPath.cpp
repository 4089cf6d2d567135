// KVLinearBezierPath: building from a path, span access, smoothness, node removal, conversion back.
#include "geometry/KVLinearBezierPath.h"

#include "geometry/EUCubicBezier2d.h"
#include "geometry/EUTolerance.h"
#include "geometry/PathString.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Two tangents within this many radians of parallel (either way) make a smooth node.
constexpr double kSmoothAngle = 0.01;

// The span's direction at its start (t = 0) or end (t = 1): the cubic's derivative for a curve,
// the chord otherwise.
EUVector2d tangentAt(const LinearPathElement& span, double t) {
    // The result is not normalised and has zero length when the span's ends meet, so callers check
    // the length before using it as a direction.
    if (!span.isCurve())
        return span.e - span.s;
    EUVector2d tangent;
    span.cubic().derivativeAt(t, tangent);
    return tangent;
}

void appendPoint(std::string& text, const char* label, const EUPoint2d& p) {
    text += label;
    pw::appendPathNumber(text, p._x);
    text += ',';
    pw::appendPathNumber(text, p._y);
}

} // namespace

// Turns elements into spans whose node numbers are element indexes: ri is the node a span starts
// from, li the node it ends at. Move (0,0), line (10,0), line (10,10), close gives three spans
// with ri/li of 0/1, 1/2 and 2/0. The closing span ends at the move's node, so the close element
// has no node of its own.
KVLinearBezierPath::KVLinearBezierPath(const KVBezierPath& path)
    : _windingRule(path.windingRule()) {
    _pointArray.reserve(static_cast<size_t>(path.elementCount()));
    EUPoint2d current;
    EUPoint2d subpathStart;
    int32_t previousNode = -1;
    int32_t moveNode = -1;
    // A span from the current point; `leftNode` is the element that ends it.
    const auto addSpan = [&](LinearPathElement span, int32_t leftNode) {
        // The start must be read before current advances to this span's end at the bottom of the
        // lambda.
        span.s = current;
        span.li = leftNode;
        span.ri = previousNode;
        _pointArray.push_back(span);
        current = span.e;
    };
    const auto elements = path.elements();
    for (int32_t i = 0; i < static_cast<int32_t>(elements.size()); ++i) {
        const KVPathElement& element = elements[static_cast<size_t>(i)];
        LinearPathElement span;
        switch (element.type) {
        case KVMoveToElement:
            // A move adds no span, so a move with nothing drawn after it leaves no trace in the
            // span list.
            current = subpathStart = euPointFromNSPoint(element.points[0]);
            previousNode = moveNode = i;
            break;
        case KVLineToElement:
            span.e = euPointFromNSPoint(element.points[0]);
            addSpan(span, i);
            previousNode = i;
            break;
        case KVCurveToElement: {
            span.c1 = euPointFromNSPoint(element.points[0]);
            span.c2 = euPointFromNSPoint(element.points[1]);
            span.e = euPointFromNSPoint(element.points[2]);
            // Retracted handles draw a straight line: editing treats the span as a segment.
            const bool straight =
                EUPoint2d::coincides(current, span.c1) && EUPoint2d::coincides(span.e, span.c2);
            span.type = straight ? kLinearSegment : kLinearCurve;
            addSpan(span, i);
            previousNode = i;
            break;
        }
        case KVClosePathElement:
            // If a line has already returned to the start, no zero-length span is added. With
            // move, three lines back to (0,0) and close, the last span's li changes from 3 to 0,
            // so node 0 has a span on both sides and node 3 no longer exists.
            if (!EUPoint2d::coincides(current, subpathStart)) {
                span.e = subpathStart;
                addSpan(span, moveNode);
            } else if (!_pointArray.empty()) {
                // The last span already ends at the start: it becomes the move node's left span.
                _pointArray.back().li = moveNode;
            }
            break;
        }
    }
}

KVLinearBezierPath::KVLinearBezierPath(std::vector<LinearPathElement> spans)
    : _pointArray(std::move(spans)) {}

// Removes a node by merging its two spans, or by dropping the single span at the end of an open
// subpath. A path of fewer than two spans is left alone. Afterwards the nodes are renumbered, so
// node numbers held by the caller no longer apply.
void KVLinearBezierPath::removeCorner(int node) {
    if (count() < 2)
        return;
    // The edits go to a copy, and this path changes only in the final assignment.
    KVLinearBezierPath edited = *this;
    int left = -1;
    int right = -1;
    edited.spanForIndex(node, left, right);
    if (left >= 0 && right >= 0) {
        // The merged span keeps the right span's type, control points, end and li, and takes only
        // its start from the left one. It is written back before the left span is erased, because
        // the erase can shift the right index.
        LinearPathElement joined = edited._pointArray[static_cast<size_t>(right)];
        if (!EUPoint2d::coincides(edited._pointArray[static_cast<size_t>(left)].s, joined.e)) {
            joined.s = edited._pointArray[static_cast<size_t>(left)].s;
            edited.replacePathElement(joined, right);
        }
        edited.removeElementAtIndex(left);
    } else if (left >= 0) {
        edited.removeElementAtIndex(left);
    } else {
        // For an unknown node both indexes are -1, and removeElementAtIndex ignores that, so no
        // span is removed.
        edited.removeElementAtIndex(right);
    }
    // Through the path form and back, so that node numbers match the edited path again.
    _pointArray = KVLinearBezierPath(edited.bezierPath())._pointArray;
}

bool KVLinearBezierPath::isSmooth(int node) const {
    int left = -1;
    int right = -1;
    spanForIndex(node, left, right);
    // The end nodes of an open subpath have a span on one side only and are never smooth.
    if (left < 0 || right < 0)
        return false;
    EUVector2d incoming = tangentAt(_pointArray[static_cast<size_t>(left)], 1.0);
    EUVector2d outgoing = tangentAt(_pointArray[static_cast<size_t>(right)], 0.0);
    const double epsilon = EUTolerance::epsilon();
    // A direction of almost no length cannot be normalised meaningfully, so such a node counts as
    // a corner.
    if (incoming.length() <= epsilon || outgoing.length() <= epsilon)
        return false;
    incoming.normalize();
    outgoing.normalize();
    const double angle = EUVector2d::angle(incoming, outgoing, kEUAngleUnsigned);
    // Incoming (1, 0) with outgoing (1, 0.005) differs by about 0.005 radians and is smooth; (1,
    // 0.02) gives about 0.02 and is not. An outgoing (-1, 0) gives pi, so a path that doubles
    // straight back also counts as smooth.
    return angle < kSmoothAngle || std::abs(angle - std::numbers::pi) < kSmoothAngle;
}

// The first span touching the node decides. An unknown node yields a default point, which the
// caller cannot tell from a real position.
EUPoint2d KVLinearBezierPath::getPointForIndex(int node) const {
    for (const LinearPathElement& span : _pointArray) {
        if (span.ri == node)
            return span.s;
        if (span.li == node)
            return span.e;
    }
    return {};
}

std::string KVLinearBezierPath::description() const {
    std::string text = "KvLinearBezierPath\n";
    for (const LinearPathElement& span : _pointArray) {
        text += span.isCurve() ? "Curve" : "Segment";
        appendPoint(text, " s:", span.s);
        appendPoint(text, " e:", span.e);
        // Printed for segments too, although bezierPath uses the control points of curves only.
        appendPoint(text, " c1:", span.c1);
        appendPoint(text, " c2:", span.c2);
        text += " li:" + std::to_string(span.li) + " ri:" + std::to_string(span.ri) + "\n";
    }
    return text;
}

// A negative index is ignored and one past the end appends. The li and ri of the other spans are
// not renumbered.
void KVLinearBezierPath::insertElement(const LinearPathElement& element, int atIndex) {
    if (atIndex < 0)
        return;
    if (atIndex < count())
        _pointArray.insert(_pointArray.begin() + atIndex, element);
    else
        _pointArray.push_back(element);
}

void KVLinearBezierPath::removeElementAtIndex(int index) {
    if (index >= 0 && index < count())
        _pointArray.erase(_pointArray.begin() + index);
}

bool KVLinearBezierPath::replacePathElement(const LinearPathElement& element, int forIndex) {
    if (forIndex < 0 || forIndex >= count())
        return false;
    _pointArray[static_cast<size_t>(forIndex)] = element;
    return true;
}

// On a bad index the output element is left untouched, so the result must be checked before it is
// used.
bool KVLinearBezierPath::pathElement(LinearPathElement& element, int forIndex) const {
    if (forIndex < 0 || forIndex >= count())
        return false;
    element = _pointArray[static_cast<size_t>(forIndex)];
    return true;
}

// Finds the span ending at the node (left) and the one starting from it (right), with -1 for a
// missing side. In the closed triangle of nodes 0, 1 and 2, node 0 has left 2 and right 0. If
// several spans match, the last one wins.
void KVLinearBezierPath::spanForIndex(int node, int& left, int& right) const {
    left = -1;
    right = -1;
    for (int i = 0; i < count(); ++i) {
        const LinearPathElement& span = _pointArray[static_cast<size_t>(i)];
        if (span.li == node)
            left = i;
        if (span.ri == node)
            right = i;
    }
}

KVBezierPath KVLinearBezierPath::bezierPath() const {
    KVBezierPath path;
    // The largest float, so that the first span always opens a subpath.
    constexpr double kFar = std::numeric_limits<float>::max();
    EUPoint2d lastEnd(kFar, kFar);
    EUPoint2d subpathStart;
    for (const LinearPathElement& span : _pointArray) {
        // Subpaths are not stored as such: a gap between one span's end and the next one's start
        // is what begins a new one.
        if (!EUPoint2d::coincides(span.s, lastEnd)) {
            path.moveToPoint(euPointToNSPoint(span.s));
            subpathStart = span.s;
        }
        // Any span that returns to the subpath's start closes it, whether or not the source path
        // had a close element.
        const bool closes = EUPoint2d::coincides(span.e, subpathStart);
        if (span.isCurve()) {
            // A curve is drawn before closing because a close adds only a straight line. A closing
            // segment needs no line of its own, so the triangle comes back as move, line, line,
            // close, with the same node numbers as before.
            path.curveToPoint(euPointToNSPoint(span.e), euPointToNSPoint(span.c1),
                              euPointToNSPoint(span.c2));
            if (closes)
                path.closePath();
        } else if (closes) {
            path.closePath();
        } else {
            path.lineToPoint(euPointToNSPoint(span.e));
        }
        lastEnd = span.e;
    }
    path.setWindingRule(_windingRule);
    return path;
}
