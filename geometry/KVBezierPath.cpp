// KVBezierPath: the element store, the building operations and the queries on the elements.
#include "geometry/KVBezierPath.h"

#include "geometry/PathAccess.h"
#include "geometry/PathString.h"

#include <cmath>

namespace {

// How many points an element of the type uses.
int usedPointCount(KVPathElementType type) {
    // The result drives the loops that copy, overwrite or test points, so it must agree with how
    // makeElement's callers fill the slots: a move or line uses slot 0, a curve slots 0 to 2.
    switch (type) {
    case KVMoveToElement:
    case KVLineToElement:
        return 1;
    case KVCurveToElement:
        return 3;
    case KVClosePathElement:
        break;
    }
    return 0;
}

// Points left out stay zero. That matters for equality, because KVPathElement's operator==
// compares all three points, spare ones included.
KVPathElement makeElement(KVPathElementType type, pf::Point p0 = {}, pf::Point p1 = {},
                          pf::Point p2 = {}) {
    return KVPathElement{type, {p0, p1, p2}};
}

} // namespace

KVBezierPath::KVBezierPath() = default;

// A copy takes over the pointer to the built platform path. A later change to either path resets
// only that path's own pointer, so the other keeps a cache that still fits its elements.
KVBezierPath::KVBezierPath(const KVBezierPath& other) = default;
KVBezierPath& KVBezierPath::operator=(const KVBezierPath& other) = default;
KVBezierPath::KVBezierPath(KVBezierPath&& other) noexcept = default;
KVBezierPath& KVBezierPath::operator=(KVBezierPath&& other) noexcept = default;
KVBezierPath::~KVBezierPath() = default;

KVBezierPath KVBezierPath::bezierPathWithRect(pf::Rect rect) {
    KVBezierPath path;
    path.appendBezierPathWithRect(rect);
    return path;
}

KVBezierPath KVBezierPath::bezierPathWithOvalInRect(pf::Rect rect) {
    KVBezierPath path;
    path.appendBezierPathWithOvalInRect(rect);
    return path;
}

KVBezierPath KVBezierPath::bezierPathWithRoundedRect(pf::Rect rect, float cornerRadius) {
    KVBezierPath path;
    // No corner mask is passed, so the default 15 (1 + 2 + 4 + 8) applies and all four corners are
    // rounded.
    path.appendBezierPathWithRoundedRect(rect, cornerRadius);
    return path;
}

KVBezierPath KVBezierPath::bezierPathWithArcFromPoint(pf::Point point1, pf::Point point2,
                                                      float radius) {
    KVBezierPath path;
    path.appendBezierPathWithArcFromPoint(point1, point2, radius);
    return path;
}

// --- Element store ------------------------------------------------------------------------------

KVPathElementType KVBezierPath::elementAtIndex(int index, pf::Point* associatedPoints) const {
    if (index < 0 || index >= elementCount())
        return KVClosePathElement;
    const KVPathElement& element = _pathElements[static_cast<size_t>(index)];
    // The buffer needs room for three points unless the caller already knows the element is not a
    // curve.
    if (associatedPoints) {
        const int used = usedPointCount(element.type);
        for (int i = 0; i < used; ++i)
            associatedPoints[i] = element.points[static_cast<size_t>(i)];
    }
    return element.type;
}

// The element keeps its type, and the type decides how many points are read: a curve needs three
// in the array, a move or line one, and a close never touches the pointer.
void KVBezierPath::setAssociatedPoints(const pf::Point* points, int index) {
    if (index < 0 || index >= elementCount())
        return;
    invalidateCache();
    KVPathElement& element = _pathElements[static_cast<size_t>(index)];
    const int used = usedPointCount(element.type);
    for (int i = 0; i < used; ++i)
        element.points[static_cast<size_t>(i)] = points[i];
}

// --- Building -----------------------------------------------------------------------------------

void KVBezierPath::moveToPoint(pf::Point point) {
    if (_pathElements.empty() || _pathElements.back().type != KVMoveToElement) {
        appendElement(makeElement(KVMoveToElement, point));
        return;
    }
    // Moves to (1,1) and then (4,2) leave a single move at (4,2), and the element count does not
    // grow.
    _pathElements.back().points[0] = point;
    // This branch bypasses appendElement, which otherwise drops the cache, so it has to be done
    // here.
    invalidateCache();
}

void KVBezierPath::lineToPoint(pf::Point point) {
    appendElement(makeElement(KVLineToElement, point));
}

void KVBezierPath::curveToPoint(pf::Point end, pf::Point controlPoint1, pf::Point controlPoint2) {
    // The end point comes first in the parameters but last in the element: slots 0 and 1 hold the
    // control points, slot 2 the end.
    appendElement(makeElement(KVCurveToElement, controlPoint1, controlPoint2, end));
}

void KVBezierPath::closePath() {
    // A close is stored even on an empty path. isEmpty() is then false, so
    // appendBezierPathWithPoints would begin with a line.
    appendElement(makeElement(KVClosePathElement));
}

void KVBezierPath::removeAllPoints() {
    _pathElements.clear();
    invalidateCache();
}

void KVBezierPath::appendBezierPath(const KVBezierPath& other) {
    // The loop below reads the source's count on every pass. Appending a path to itself would move
    // that bound along with the growing array, so a copy serves as the source.
    if (&other == this) {
        const KVBezierPath copy(other);
        appendBezierPath(copy);
        return;
    }
    for (int i = 0; i < other.elementCount(); ++i)
        pw::appendPathElement(*this, other, i);
}

void KVBezierPath::appendBezierPathWithPoints(const pf::Point* points, int count) {
    // Returning here keeps points[0] from being read when there are no points, so the pointer may
    // then be null.
    if (count <= 0)
        return;
    // Only emptiness counts, not a trailing move: after a lone move to (0,0), the points (1,1) and
    // (2,2) add two lines, whereas on an empty path they give a move and a line.
    if (isEmpty())
        moveToPoint(points[0]);
    else
        lineToPoint(points[0]);
    for (int i = 1; i < count; ++i)
        lineToPoint(points[i]);
}

// --- Queries ------------------------------------------------------------------------------------

pf::Point KVBezierPath::currentPoint() const {
    // This must precede back(), which is undefined on an empty vector.
    if (_pathElements.empty())
        throw pw::NoCurrentPointError();
    const KVPathElement& last = _pathElements.back();
    switch (last.type) {
    case KVMoveToElement:
    case KVLineToElement:
        return last.points[0];
    case KVCurveToElement:
        return last.points[2];
    case KVClosePathElement:
        break;
    }
    // The search starts one before the final close and skips everything but moves: move (1,2),
    // line (5,2), close answers (1,2). A path holding only a close ends the loop at once.
    for (auto it = _pathElements.rbegin() + 1; it != _pathElements.rend(); ++it) {
        if (it->type == KVMoveToElement)
            return it->points[0];
    }
    return pf::ZeroPoint;
}

bool KVBezierPath::isClosed() const {
    // One closed subpath is enough, so a closed subpath followed by an open one still answers
    // true.
    for (const KVPathElement& element : _pathElements) {
        if (element.type == KVClosePathElement)
            return true;
    }
    return false;
}

bool KVBezierPath::isNan() const {
    for (const KVPathElement& element : _pathElements) {
        // Spare points are left out of the test, and infinite coordinates do not count as NaN.
        const int used = usedPointCount(element.type);
        for (int i = 0; i < used; ++i) {
            const pf::Point& p = element.points[static_cast<size_t>(i)];
            if (std::isnan(p.x) || std::isnan(p.y))
                return true;
        }
    }
    return false;
}

std::string KVBezierPath::description() const {
    std::string text = "\n";
    auto appendPoint = [&text](pf::Point p) {
        text += '(';
        pw::appendPathNumber(text, p.x);
        text += ',';
        pw::appendPathNumber(text, p.y);
        text += ')';
    };
    for (int i = 0; i < elementCount(); ++i) {
        const KVPathElement& element = _pathElements[static_cast<size_t>(i)];
        text += std::to_string(i);
        text += ": ";
        switch (element.type) {
        case KVMoveToElement:
            text += "MoveTo ";
            appendPoint(element.points[0]);
            break;
        case KVLineToElement:
            text += "LineTo ";
            appendPoint(element.points[0]);
            break;
        case KVCurveToElement:
            text += "Curve To ";
            // The end point is printed first, then the two control points, which differs from the
            // storage order.
            appendPoint(element.points[2]);
            text += ',';
            appendPoint(element.points[0]);
            text += ',';
            appendPoint(element.points[1]);
            break;
        case KVClosePathElement:
            text += "Close \n";
            // Skips the shared line ending below, since the close text already carries its own
            // newline.
            continue;
        }
        text += ", \n";
    }
    return text;
}
