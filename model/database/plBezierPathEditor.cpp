// The node editor: loading a path shape, selecting and moving nodes and handles, structural edits.
#include "model/database/plBezierPathEditor.h"

#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"

#include "geometry/EUVector2d.h"

#include "platform/services/SystemBeep.h"

#include <cmath>
#include <numbers>
#include <typeinfo>

namespace {

EUPoint2d toEU(pf::PointD p) { return {p.x, p.y}; }

// A handle that lies on its node shows no line and cannot be picked.
bool coincide(EUPoint2d a, EUPoint2d b) { return EUPoint2d::coincides(a, b); }

constexpr int kRoundCap = 1;
constexpr int kRoundJoin = 1;

} // namespace

plBezierPathEditor::plBezierPathEditor(plDatabase& database) : _database(database) {}

plBezierPathEditor::~plBezierPathEditor() = default;

// --- Element and loading. ---

bool plBezierPathEditor::validEditablePath() const {
    // An exact type test: classes derived from plDatabaseShape are not editable here, which a
    // dynamic_cast would let through.
    return _element && typeid(*_element) == typeid(plDatabaseShape);
}

// Opens an element for editing, or leaves the editor idle when given null or anything but a plain
// shape. The working path is a copy, so edits do not touch the shape itself.
void plBezierPathEditor::setElement(std::shared_ptr<plDatabaseElement> element) {
    _points.clear();
    _validPoint.clear();
    _onPathPath.reset();
    // Setting the same element again keeps the selected node indexes, so a reload does not lose
    // the selection.
    if (element != _element) {
        _activePoint = -1;
        _subactivePoint.clear();
    }
    if (!element || typeid(*element) != typeid(plDatabaseShape)) {
        _element = nullptr;
        _linearPath = KVLinearBezierPath();
        _bezierPath = KVBezierPath();
        return;
    }
    _element = std::move(element);
    const auto& shape = static_cast<const plDatabaseShape&>(*_element);
    // Node indexes refer to this reduced path and may differ from the element indexes of the
    // shape's own path.
    _bezierPath = KVBezierPath::bezierByRemovingRedundantPathElements(shape.bezierPath());
    // The transformation is copied at load time; if the element's changes later, the editor
    // converts points with the old one until setElement runs again.
    _elementTransform = shape.transformation();
    loadPointArrayFromBezierPath();
}

// Rebuilds all derived state from _bezierPath: spans, hit outline, nodes and handles. Moving a
// node or handle changes only _linearPath, so a move not yet stored in _bezierPath is dropped by
// this rebuild. The handles come last because they need the spans and the valid-node flags.
void plBezierPathEditor::loadPointArrayFromBezierPath() {
    _bezierPointIndex1 = _bezierPointIndex2 = -1;
    _bezierPointCoincident1 = _bezierPointCoincident2 = _smoothAtActivePoint = false;
    _linearPath = KVLinearBezierPath::linearBezierPathWithKvBezierPath(_bezierPath);
    // Dividing by the view scale keeps the band around the path that onPath tests equally wide on
    // screen at any zoom: 5 units at scale 1, 2.5 at scale 2.
    _onPathPath = KVBezierPath::bezierPathFromStrokePath(&_bezierPath, 5.0f / _database.viewScale(),
                                                         kRoundCap, kRoundJoin);
    const size_t count = size_t(_bezierPath.elementCount());
    _points.assign(count, pf::Point());
    // Slots that no span starts or ends at stay invalid, so they are neither hit nor moved as the
    // active node.
    _validPoint.assign(count, false);
    auto store = [&](int node, EUPoint2d point) {
        if (node < 0 || size_t(node) >= count)
            return;
        _points[size_t(node)] = euPointToNSPoint(point);
        _validPoint[size_t(node)] = true;
    };
    // A node between two spans is stored twice, as the end of one and the start of the other; an
    // index outside the path is ignored by `store`.
    for (const LinearPathElement& span : _linearPath.spans()) {
        store(span.ri, span.s);
        store(span.li, span.e);
    }
    loadActivePointHandles();
}

// The active node is any valid node slot, whichever subpath it lies in.
void plBezierPathEditor::loadActivePointHandles() {
    // The handle indexes were reset to -1 before this call, so returning here means there are no
    // handles.
    if (!isValidPoint(_activePoint))
        return;
    _smoothAtActivePoint = _linearPath.isSmooth(_activePoint);
    int left = -1;
    int right = -1;
    _linearPath.spanForIndex(_activePoint, left, right);
    LinearPathElement span;
    // The left span ends at the active node, so its second control point is the incoming handle. A
    // straight span has none, and the index stays -1.
    if (left >= 0 && _linearPath.pathElement(span, left) && span.isCurve()) {
        _bezierCtl1 = euPointToNSPoint(span.c2);
        _bezierPointIndex1 = _activePoint;
        _bezierPointCoincident1 = coincide(span.c2, span.e);
    }
    if (right >= 0 && _linearPath.pathElement(span, right) && span.isCurve()) {
        _bezierCtl2 = euPointToNSPoint(span.c1);
        // In the handle getters and hit testing only the sign of this index counts: zero or more
        // means the handle exists.
        _bezierPointIndex2 = _activePoint + 1;
        _bezierPointCoincident2 = coincide(span.c1, span.s);
    }
}

// --- Coordinates. ---

pf::PointD plBezierPathEditor::toElement(pf::Point point) const {
    const auto inverse = _elementTransform.inverted();
    // With a transformation that has no inverse the point is used unchanged.
    return inverse ? inverse->transformPoint(pf::PointD(point)) : pf::PointD(point);
}

pf::Point plBezierPathEditor::toDocument(pf::PointD point) const {
    return _elementTransform.transformPoint(point).toPoint();
}

float plBezierPathEditor::gravity() const { return 5.0f / _database.viewScale(); }

// --- Nodes and hit testing. ---

bool plBezierPathEditor::isValidPoint(int index) const {
    return index >= 0 && index < pointCount() && _validPoint[size_t(index)];
}

// The two handles take the indexes after the last node slot: with 6 slots, 6 is the incoming
// handle and 7 the outgoing one. Only the number is tested, not whether the handle exists.
bool plBezierPathEditor::isAControlPoint(int index) const {
    return index == pointCount() || index == pointCount() + 1;
}

pf::Point plBezierPathEditor::pointAtIndex(int index) const {
    // An index out of range gives a default point, which cannot be told from a real position, so
    // callers must check the index first.
    if (index < 0 || index >= pointCount())
        return {};
    return toDocument(_points[size_t(index)]);
}

std::optional<pf::Point> plBezierPathEditor::incomingHandle() const {
    if (_bezierPointIndex1 < 0)
        return std::nullopt;
    return toDocument(_bezierCtl1);
}

std::optional<pf::Point> plBezierPathEditor::outgoingHandle() const {
    if (_bezierPointIndex2 < 0)
        return std::nullopt;
    return toDocument(_bezierCtl2);
}

int plBezierPathEditor::pathPointIndex(pf::Point point) const {
    if (_points.empty())
        return -1;
    const pf::PointD p = toElement(point);
    int best = -1;
    double bestDistance = gravity();
    auto compete = [&](int index, pf::Point candidate) {
        const double d = std::hypot(candidate.x - p.x, candidate.y - p.y);
        // Using <= lets a later candidate win a tie, so handles beat nodes at the same distance.
        // That is why handles lying on their node are left out below: they would take the hit from
        // the node itself.
        if (d <= bestDistance) {
            best = index;
            bestDistance = d;
        }
    };
    for (int i = 0; i < pointCount(); ++i)
        if (_validPoint[size_t(i)])
            compete(i, _points[size_t(i)]);
    if (_bezierPointIndex1 >= 0 && !_bezierPointCoincident1)
        compete(pointCount(), _bezierCtl1);
    if (_bezierPointIndex2 >= 0 && !_bezierPointCoincident2)
        compete(pointCount() + 1, _bezierCtl2);
    return best;
}

bool plBezierPathEditor::onPathPoint(pf::Point point) const {
    return _element && pathPointIndex(point) >= 0;
}

bool plBezierPathEditor::onPath(pf::Point point) const {
    if (!_element || !_onPathPath)
        return false;
    return _onPathPath->containsPoint(toElement(point).toPoint());
}

void plBezierPathEditor::setActivePoint(int index, bool addToSelection) {
    if (index < 0 || index >= pointCount())
        return;
    // Adding works as a toggle. With node 2 active and 4 secondary, adding 5 makes 5 active and
    // {2, 4} secondary; adding 4 then only removes it from the set. Adding the active node itself
    // leaves no active node but keeps the secondary ones.
    if (addToSelection) {
        if (_subactivePoint.erase(index) == 0) {
            if (index != _activePoint) {
                if (_activePoint >= 0)
                    _subactivePoint.insert(_activePoint);
                _activePoint = index;
            } else {
                _activePoint = -1;
            }
        }
    } else {
        // Choosing a node already selected keeps the group, so that it can be dragged by any of
        // its nodes. With 2 active and {4} secondary, choosing 4 gives 4 active and {2, 4}
        // secondary, while choosing 7 clears the set. The active node may thus be in the secondary
        // set too.
        if (_subactivePoint.contains(index) || index == _activePoint) {
            if (_activePoint >= 0)
                _subactivePoint.insert(_activePoint);
        } else {
            _subactivePoint.clear();
        }
        _activePoint = index;
    }
    // The handles belong to the active node, so they must be loaded anew.
    loadPointArrayFromBezierPath();
}

// --- Moving. ---

// Within 9 degrees of a multiple of 45 degrees the handle turns onto it, keeping its length.
EUPoint2d plBezierPathEditor::snappedHandleTarget(EUPoint2d target) const {
    const EUPoint2d node = _linearPath.getPointForIndex(_activePoint);
    const double d = EUPoint2d::distance(node, target);
    double theta = std::atan2(target.y() - node.y(), target.x() - node.x());
    // atan2 answers from -pi to pi; the shift makes the angle non-negative, so k counts whole
    // 45-degree steps from 0.
    if (theta < 0)
        theta += 2 * std::numbers::pi;
    constexpr double step = std::numbers::pi / 4;
    constexpr double tolerance = std::numbers::pi / 20;
    const double q = theta / step;
    const double k = std::floor(q);
    const double f = q - k;
    double snapped;
    // f * step is the angle past the lower multiple. A handle at 50 degrees is 5 past 45 and turns
    // to 45; at 83 degrees it is 7 short of 90 and turns to 90; at 60 degrees it is 15 and 30 away
    // and stays.
    if (f * step < tolerance)
        snapped = k * step;
    else if (step - f * step < tolerance)
        snapped = (k + 1) * step;
    else
        return target;
    return {node.x() + d * std::cos(snapped), node.y() + d * std::sin(snapped)};
}

bool plBezierPathEditor::moveNode(int index, EUPoint2d target) {
    // Measured from the node's current place in _linearPath, so repeated calls with absolute
    // targets do not add up.
    const EUVector2d delta = target - _linearPath.getPointForIndex(index);
    int left = -1;
    int right = -1;
    _linearPath.spanForIndex(index, left, right);
    LinearPathElement span;
    // The adjoining control points shift with the node, keeping the handles' lengths and
    // directions. Each span is written back before the next is read, so if both sides are the same
    // span, the second change builds on the first.
    if (right >= 0 && _linearPath.pathElement(span, right)) {
        span.s = span.s + delta;
        span.c1 = span.c1 + delta;
        _linearPath.replacePathElement(span, right);
    }
    if (left >= 0 && _linearPath.pathElement(span, left)) {
        span.e = span.e + delta;
        span.c2 = span.c2 + delta;
        _linearPath.replacePathElement(span, left);
    }
    return true;
}

// The dragged handle is the incoming one (c2 of the left span) or the outgoing one (c1 of the
// right span); the opposite handle follows the mode.
bool plBezierPathEditor::moveHandle(bool incoming, EUPoint2d target, int mode) {
    int left = -1;
    int right = -1;
    _linearPath.spanForIndex(_activePoint, left, right);
    const int draggedIndex = incoming ? left : right;
    const int oppositeIndex = incoming ? right : left;
    LinearPathElement dragged;
    // A straight span has no handle to move; the call still counts as handled and answers true.
    if (draggedIndex < 0 || !_linearPath.pathElement(dragged, draggedIndex) || !dragged.isCurve())
        return true;
    (incoming ? dragged.c2 : dragged.c1) = target;
    // Stored before the opposite span is read, so that a single span on both sides keeps the
    // dragged handle's new place.
    _linearPath.replacePathElement(dragged, draggedIndex);

    LinearPathElement opposite;
    if (oppositeIndex < 0 || !_linearPath.pathElement(opposite, oppositeIndex) ||
        !opposite.isCurve())
        return true;
    // Smoothness is the value found at the last load, so it does not change while a handle is
    // being dragged. Mirroring applies at any node, smooth or not.
    const bool collinear = (mode & kCollinearHandles) && _smoothAtActivePoint;
    const bool mirrored = (mode & kMirroredHandles) != 0;
    if (!collinear && !mirrored)
        return true;
    const EUPoint2d node = _linearPath.getPointForIndex(_activePoint);
    EUPoint2d& handle = incoming ? opposite.c1 : opposite.c2;
    const double along = EUPoint2d::distance(target, node);
    // A handle dragged onto its node gives no direction: the opposite handle stays.
    if (along <= 0)
        return true;
    // The collinear flag decides the length even when both flags are set. With the node at (0, 0),
    // the target at (3, 4) and an opposite handle 10 long, the unit vector is (-0.6, -0.8):
    // collinear gives (-6, -8), mirrored alone gives (-3, -4).
    const double length =
        (mode & kCollinearHandles) ? EUPoint2d::distance(handle, node) : along;
    const EUVector2d unit = (1.0 / along) * (node - target);
    handle = node + length * unit;
    _linearPath.replacePathElement(opposite, oppositeIndex);
    return true;
}

// Moves a node or a handle to a document point, depending on which index range it falls in. It
// answers false only for an index that is neither, and true for a handle index without a valid
// active node, where nothing moves.
bool plBezierPathEditor::movePoint(int index, pf::Point to, int mode) {
    EUPoint2d target = toEU(toElement(to));
    const int n = pointCount();
    // Only handles snap. The target is already in element coordinates, so the angles are measured
    // against the element's axes, not the document's.
    if (index >= n && index <= n + 1 && (mode & kSnapHandleAngle) && isValidPoint(_activePoint))
        target = snappedHandleTarget(target);
    if (index >= 0 && index < n)
        return moveNode(index, target);
    if (index == n || index == n + 1) {
        if (!isValidPoint(_activePoint))
            return true;
        return moveHandle(index == n, target, mode);
    }
    return false;
}

bool plBezierPathEditor::moveSelectedPoints(int index, pf::Point to, int mode) {
    // Handles, and nodes while no valid node is active, move alone.
    if (index < 0 || index >= pointCount() || !isValidPoint(_activePoint))
        return movePoint(index, to, mode);
    // pointAtIndex reads _points, which moves leave as loaded, so the offset counts from where the
    // drag began. If the active node was loaded at (0, 0) and a secondary one at (10, 0), dragging
    // to (3, 0) and then (5, 0) puts the second at 13 and then 15, not 18.
    const pf::Point origin = pointAtIndex(_activePoint);
    const double dx = double(to.x) - origin.x;
    const double dy = double(to.y) - origin.y;
    const bool moved = movePoint(_activePoint, to, mode);
    for (int node : _subactivePoint) {
        // The active node can also be in the secondary set and has already been moved above.
        if (node == _activePoint)
            continue;
        const pf::Point p = pointAtIndex(node);
        movePoint(node, pf::PointD(p.x + dx, p.y + dy).toPoint(), mode);
    }
    return moved;
}

// --- Structural edits. ---

void plBezierPathEditor::storeEditedPath(const KVBezierPath& path, bool clearSelection) {
    // Callers that add or remove nodes clear the selection, because the old indexes may then name
    // other nodes. It must happen before the load, which looks up handles for the active node.
    if (clearSelection) {
        _activePoint = -1;
        _subactivePoint.clear();
    }
    _bezierPath = path;
    loadPointArrayFromBezierPath();
}

bool plBezierPathEditor::addPoint(pf::Point point) {
    // onPath is also false when no element is open, so this one test covers the idle editor.
    if (!onPath(point))
        return false;
    const auto path = getBezierPath().bezierPathByAddingPoint(toElement(point).toPoint());
    if (!path)
        return false;
    storeEditedPath(*path, true);
    return true;
}

bool plBezierPathEditor::removeElementAtPoint(pf::Point point) {
    if (!onPath(point))
        return false;
    const auto path =
        getBezierPath().bezierPathByRemovingElementNearPoint(toElement(point).toPoint());
    if (!path) {
        pf::beep();
        return false;
    }
    storeEditedPath(*path, true);
    return true;
}

bool plBezierPathEditor::convertPoint() {
    if (!isValidPoint(_activePoint))
        return false;
    // Both conversions start from the current working path and keep the selection, so the same
    // node stays active with its handles reloaded.
    const KVBezierPath current = getBezierPath();
    const std::optional<KVBezierPath> path =
        _linearPath.isSmooth(_activePoint)
            ? std::optional<KVBezierPath>(current.bezierPathBySharpenPoint(_activePoint))
            : current.bezierPathBySmoothingPoint(_activePoint);
    // An unchanged result counts as a failure, so true means that the path did change.
    if (!path || *path == current)
        return false;
    storeEditedPath(*path, false);
    return true;
}

bool plBezierPathEditor::deleteActivePoint() {
    if (!isValidPoint(_activePoint))
        return false;
    const KVBezierPath current = getBezierPath();
    // The corner is removed from a copy, so the editor keeps its spans and selection if the path
    // turns out unchanged.
    KVLinearBezierPath edited = _linearPath;
    edited.removeCorner(_activePoint);
    const KVBezierPath path = edited.bezierPath();
    if (path == current)
        return false;
    storeEditedPath(path, true);
    return true;
}

int plBezierPathEditor::findElementSubpathCorrespoindingEnd(int index) const {
    const auto elements = _bezierPath.elements();
    const int count = int(elements.size());
    if (index < 0 || index >= count)
        return -1;
    // Finds the first close element at or after `index`, else the last element. For move, line,
    // line, close, move, line, index 1 gives 3 and index 4 gives 5.
    for (int i = index; i < count; ++i)
        if (elements[size_t(i)].type == KVClosePathElement)
            return i;
    return count - 1;
}
