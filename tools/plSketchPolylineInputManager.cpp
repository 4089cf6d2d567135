/*
 * Builds a path node by node from clicks and drags and appends it to the document as a shape. The
 * nodes live in three parallel lists, from which computePolyline derives the paths that the
 * overlay draws. Pointer moves and drags add a temporary node, compute, and take it away again,
 * while a release adds one for good. computePolyline can itself finish the sketch when it meets
 * another shape's end or its own start, so callers compare _appendedCount before and after it to
 * learn whether the lists were emptied.
 */
#include "tools/plSketchPolylineInputManager.h"

#include "tools/StatusBarDecoration.h"
#include "tools/ToolDocument.h"

#include "canvas/GestureUndoGroup.h"
#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"
#include "canvas/kvViewport.h"

#include "geometry/EUPoint2d.h"
#include "geometry/EUTolerance.h"
#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Localization.h"
#include "platform/services/UndoManager.h"

#include <cmath>
#include <typeinfo>

namespace {

// The coordinates are widened to double before subtracting, so the small tolerances used below are
// not lost to float rounding.
double distance(pf::Point a, pf::Point b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Reflects the point through the centre: with centre (10, 10), the point (13, 11) becomes (7, 9).
pf::Point mirrored(pf::Point centre, pf::Point point) {
    return {2 * centre.x - point.x, 2 * centre.y - point.y};
}

// True when the path has a line or curve that leaves the point it starts from.
bool hasExtent(const KVBezierPath& path) {
    // Moves set the point to compare with, and close elements are skipped because they add no
    // point of their own.
    pf::Point current;
    for (const KVPathElement& e : path.elements()) {
        if (e.type == KVMoveToElement) {
            current = e.points[0];
        } else if (e.type != KVClosePathElement) {
            // A curve is tested with its two control points as well as its end, so a loop that
            // returns to its starting point still counts as having extent.
            const int used = e.type == KVCurveToElement ? 3 : 1;
            for (int i = 0; i < used; ++i)
                if (!(e.points[size_t(i)] == current))
                    return true;
            current = e.endPoint();
        }
    }
    return false;
}

// A press of the sketch tool: a click adds a corner node at the release, a drag a smooth node at
// the press whose handle follows the pointer. One undo group; a sketch finished under the press
// ends it at once, so later events of the drag add nothing.
class SketchGesture : public pw::CanvasGesture {
public:
    // The undo group opens with the press, and the count of appended sketches is noted so that
    // handleEvent can tell when one has been finished during it.
    SketchGesture(plSketchPolylineInputManager& tool, pf::Point press, int clickCount)
        : _tool(tool), _undoGroup(tool.document().undoManager()), _press(press),
          _clickCount(clickCount), _appended(tool.appendedCount()) {}

    void handleEvent(const pf::InputEvent& event) override {
        _tool.setModifier(event.modifierFlags());
        // A change of modifier keys is remembered for the next snap but moves nothing, as the
        // sketch is not recomputed here.
        if (event.type() == pf::EventType::FlagsChanged)
            return;
        const pf::Point q = _tool.snapNode(_tool.convertPointToDocument(event));
        // Apart from the key changes handled above, whatever is not a drag event is taken as the
        // release.
        const bool released = event.type() != pf::EventType::LeftMouseDragged;
        if (released) {
            _tool.pressReleased(_press, q, _dragged, _clickCount);
        } else {
            _tool.view().updateRulerCursor(q);
            _dragged = true;
            _tool.pressDragged(q);
        }
        // A changed count means that the drag preview completed the sketch. The group is then
        // committed before the button is up, and the gesture reports itself finished.
        if (released || _tool.appendedCount() != _appended) {
            _finished = true;
            _undoGroup.commit();
        }
        _tool.view().setNeedsDisplayOverlay(true);
    }
    bool isFinished() const override { return _finished; }
    void cancel() override {
        // Once committed, the group must not be rolled back, so a late cancel does nothing.
        if (_finished)
            return;
        _finished = true;
        _undoGroup.rollBack();
        _tool.view().setNeedsDisplayOverlay(true);
    }

private:
    plSketchPolylineInputManager& _tool;
    pw::GestureUndoGroup _undoGroup;
    pf::Point _press;
    int _clickCount;
    int _appended;
    bool _dragged = false;
    bool _finished = false; // released, ended by a finished sketch, or cancelled
};

} // namespace

plSketchPolylineInputManager::plSketchPolylineInputManager(pw::ToolCanvas& view,
                                                           pw::ToolDocument& document)
    : plGenericSelect(view, document) {}

// --- Tool life. ---

void plSketchPolylineInputManager::useInputManager(pw::ToolCanvas&) {
    // Starts with an empty sketch, whatever nodes were left from earlier use.
    clearPolyline();
}

void plSketchPolylineInputManager::changingTool() {
    // Leaving the tool keeps the work: the nodes placed so far become a shape.
    appendCurrentPath();
}

// Resets the node lists together with the paths derived from them, so the overlay cannot show a
// sketch that has no nodes any more.
void plSketchPolylineInputManager::clearPolyline() {
    _clickedPoints.clear();
    _dragedPoints.clear();
    _dragged.clear();
    _currentSketchPolyline = KVBezierPath();
    _currentLastPointPolyline = KVBezierPath();
    _currentPolygon = KVBezierPath();
    _currentControlPoints = KVBezierPath();
    _closed = false;
}

// The three lists grow and shrink together, and one index names the same node in all of them. A
// corner node passes its own position as the handle.
void plSketchPolylineInputManager::addNode(pf::Point node, pf::Point handle, bool dragged) {
    _clickedPoints.push_back(node);
    _dragedPoints.push_back(handle);
    _dragged.push_back(dragged);
}

// The lists must not be empty, since pop_back on an empty vector is undefined.
void plSketchPolylineInputManager::removeLastNode() {
    _clickedPoints.pop_back();
    _dragedPoints.pop_back();
    _dragged.pop_back();
}

// --- Events. ---

pf::Point plSketchPolylineInputManager::snapNode(pf::Point point) {
    // The first node has no predecessor and is snapped freely. Later ones are snapped relative to
    // the last node, with the first node passed along as the place where the sketch can close.
    if (_clickedPoints.empty())
        return snapPoint(point);
    view().setNeedsDisplayOverlay(true);
    return document().snapSketchFromPoint(_clickedPoints.back(), point, _clickedPoints.front(),
                                          modifier());
}

// The node under the pointer joins the sketch only for the computation, so the preview and the
// closing test see it; the test may finish and empty the sketch meanwhile.
void plSketchPolylineInputManager::previewWith(pf::Point node, pf::Point handle, bool dragged) {
    const int appended = _appendedCount;
    addNode(node, handle, dragged);
    // Tells appendCurrentPath to leave out the last node if the sketch is finished during this
    // computation.
    _previewing = true;
    computePolyline();
    _previewing = false;
    // Both tests are needed: a finished sketch raises the count, but one without extent is cleared
    // without being appended, and then there is no node left to remove.
    if (appended == _appendedCount && !_clickedPoints.empty())
        removeLastNode();
    view().setNeedsDisplayOverlay(true);
}

void plSketchPolylineInputManager::mouseMoved(const pf::InputEvent& event,
                                              pw::ToolCanvas& viewport) {
    plGenericSelect::mouseMoved(event, viewport);
    setModifier(event.modifierFlags());
    _clickedPoint = snapNode(convertPointToDocument(event));
    // Handle and node coincide while the button is up, so the previewed node is a corner.
    _draggedPoint = _clickedPoint;
    previewWith(_clickedPoint, _draggedPoint, false);
}

// The press point is snapped too, so a dragged node placed on the "close" hint lands exactly on
// the first node.
void plSketchPolylineInputManager::mouseDown(const pf::InputEvent& event,
                                             pw::ToolCanvas& viewport) {
    // The modifiers are set before snapping because snapNode reads them.
    setModifier(event.modifierFlags());
    const pf::Point p = snapNode(convertPointToDocument(event));
    setup(viewport, p, event.modifierFlags());
    // The first press of a new sketch clears the selection; later presses leave it alone.
    if (_clickedPoints.empty())
        document().setSelectedElements({});
    _clickedPoint = p;
    _draggedPoint = p;
    viewport.beginGesture(std::make_unique<SketchGesture>(*this, p, event.clickCount()));
}

// The node stays at the press point and just its handle follows the pointer.
void plSketchPolylineInputManager::pressDragged(pf::Point handle) {
    _draggedPoint = handle;
    previewWith(_clickedPoint, _draggedPoint, true);
}

void plSketchPolylineInputManager::pressReleased(pf::Point press, pf::Point release, bool dragged,
                                                 int clickCount) {
    // After a drag the node belongs where the button went down and the release gives its handle;
    // after a click the node is where the button came up.
    const pf::Point node = dragged ? press : release;
    // The second click of a double click lands where the first one did: it adds no node.
    const bool duplicate =
        clickCount > 1 && !dragged && !_clickedPoints.empty() &&
        EUPoint2d::coincides(euPointFromNSPoint(_clickedPoints.back()), euPointFromNSPoint(node));
    // The duplicate is left out because it would add a segment of no length at the end of the
    // path.
    if (!duplicate)
        addNode(node, dragged ? release : node, dragged);
    const int appended = _appendedCount;
    computePolyline();
    view().setNeedsDisplayOverlay(true);
    // A double click ends the sketch, unless computePolyline has already appended it, in which
    // case finishing again would act on the emptied lists.
    if (clickCount > 1 && appended == _appendedCount)
        finish();
}

void plSketchPolylineInputManager::keyUp(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    switch (event.keyCode()) {
    // Escape ends the sketch in the same way as Return and Enter: the nodes are kept as a shape,
    // not discarded.
    case pf::KeyCodeEscape:
    case pf::KeyCodeKeypadEnter:
    case pf::KeyCodeReturn:
        appendCurrentPath();
        viewport.selectTool(0);
        break;
    case pf::KeyCodeDelete:
    case pf::KeyCodeForwardDelete:
        // The first node cannot be deleted this way. The derived paths are recomputed at once, as
        // the overlay draws those and not the nodes.
        if (_clickedPoints.size() > 1) {
            removeLastNode();
            computePolyline();
            viewport.setNeedsDisplayOverlay(true);
        }
        break;
    default:
        break;
    }
}

// Claims undo, redo and delete for the tool, while validateUserInterfaceItem answers false for the
// same three, so their items are shown as not available.
bool plSketchPolylineInputManager::respondsToAction(const QByteArray& action) const {
    return action == "undo:" || action == "redo:" || action == "delete:" ||
           plGenericSelect::respondsToAction(action);
}

bool plSketchPolylineInputManager::validateUserInterfaceItem(pf::UserInterfaceItem& item) {
    const QByteArray& action = item.action();
    if (action == "undo:" || action == "redo:" || action == "delete:")
        return false;
    return plGenericSelect::validateUserInterfaceItem(item);
}

void plSketchPolylineInputManager::resetCursorRectsOverlay(kvOverlay& overlay) {
    plGenericSelect::resetCursorRectsOverlay(overlay);
}

pf::AttributedString plSketchPolylineInputManager::startStatusBarMessage() {
    return pw::attributedStringDecoratedForStatusBar(
        pf::localizedString("Click to create a segment. Drag create a curve. ↩ to create the "
                            "curve. ⌦ to delete last segment."));
}

// --- Paths. ---

KVBezierPath plSketchPolylineInputManager::pathThroughNodes(size_t count) const {
    KVBezierPath path;
    // Returns early because the first node is read next. With one node the result is a lone move,
    // which hasExtent later rejects.
    if (count == 0)
        return path;
    path.moveToPoint(_clickedPoints[0]);
    for (size_t i = 0; i + 1 < count; ++i) {
        const pf::Point to = _clickedPoints[i + 1];
        // One dragged end is enough to make the segment a curve. The corner at its other end then
        // has its control point on the node itself.
        if (_dragged[i] || _dragged[i + 1]) {
            const pf::Point handle = _dragedPoints[i + 1];
            const bool flat = !(distance(to, handle) > EUTolerance::epsilon());
            // The first control point is the handle of the segment's start, and the second is the
            // end's handle mirrored through its node. That puts the handles on both sides of a
            // node on one line, which makes it smooth: for a node at (10, 0) with handle (13, 2),
            // the incoming control point is (7, -2).
            path.curveToPoint(to, _dragedPoints[i], flat ? to : mirrored(to, handle));
        } else {
            path.lineToPoint(to);
        }
    }
    return path;
}

// Splits the sketch into the part up to the last node but one and the segment to the last node,
// since the overlay draws them differently. With four nodes, the first path runs through three and
// the second holds the segment from the third to the fourth.
void plSketchPolylineInputManager::computePolyline() {
    const size_t n = _clickedPoints.size();
    _currentSketchPolyline = pathThroughNodes(n >= 2 ? n - 1 : n);
    _currentLastPointPolyline = KVBezierPath();
    _currentPolygon = KVBezierPath();
    _currentControlPoints = KVBezierPath();
    if (n >= 2) {
        const KVBezierPath whole = pathThroughNodes(n);
        _currentLastPointPolyline.moveToPoint(_clickedPoints[n - 2]);
        // The last segment is taken from the whole path, so the choice between line and curve
        // stays in pathThroughNodes. A curve element keeps its end in points[2], whereas
        // curveToPoint wants the end first.
        const KVPathElement last = whole.elements()[size_t(whole.elementCount() - 1)];
        if (last.type == KVCurveToElement)
            _currentLastPointPolyline.curveToPoint(last.points[2], last.points[0], last.points[1]);
        else
            _currentLastPointPolyline.lineToPoint(last.points[0]);
    }
    // Handles are shown for the newest node if it was dragged: a line through the node to its
    // mirror point, with a circle at both ends. The radius is 3 units on the view at any zoom.
    if (n > 0 && _dragged.back()) {
        const float r = 3.0f / document().viewScale();
        const pf::Point m = mirrored(_clickedPoint, _draggedPoint);
        _currentPolygon.moveToPoint(m);
        _currentPolygon.lineToPoint(_draggedPoint);
        for (const pf::Point p : {m, _draggedPoint}) {
            // The move goes to where the arc starts, at angle 0, so no line joins one circle to
            // the next.
            _currentControlPoints.moveToPoint(pf::Point(p.x + r, p.y));
            _currentControlPoints.appendBezierPathWithArcWithCenter(p, r, 0, 360);
            _currentControlPoints.closePath();
        }
    }
    if (n <= 2)
        return;
    // The node before the newest is the one tested, because during a preview the newest is just
    // the pointer position. So a node placed on the first one closes the sketch at the next
    // pointer move. The search may shift its argument, hence the local copy.
    pf::Point end = _clickedPoints[n - 2];
    if (document().database().getElementAtShapeEndAndSnapPoint(end) != pw::NotFound) {
        finish();
        return;
    }
    // Reached when no other shape's end was found, so a meeting with another shape takes
    // precedence and leaves the sketch open. Closing needs the node within 0.01 document units of
    // the first.
    if (distance(end, _clickedPoints.front()) <= 0.01) {
        _closed = true;
        finish();
    }
}

void plSketchPolylineInputManager::finish() {
    // The nodes are turned into a shape first, because useInputManager clears them when the tool
    // starts.
    appendCurrentPath();
    view().reselectTool();
}

// Joins `path` with the path shape that has a free end at `end` (moved onto it): the shape is
// deleted and its style answered; nothing when none is found there, it is `joined` already, or
// the paths do not join.
std::shared_ptr<plAttribute> plSketchPolylineInputManager::joinAtEnd(pf::Point end, int& joined,
                                                                     KVBezierPath& path) {
    plDatabase& database = document().database();
    const int index = database.getElementAtShapeEndAndSnapPoint(end);
    if (index == pw::NotFound || index == joined)
        return nullptr;
    const auto& element = database.getElement(index);
    // The exact type is required: a class derived from the path shape is not joined.
    if (typeid(*element) != typeid(plDatabaseShape))
        return nullptr;
    const auto& shape = static_cast<const plDatabaseShape&>(*element);
    KVBezierPath other = shape.bezierPath();
    // The shape's path is stored in its own coordinates and the sketch in document coordinates, so
    // a copy is transformed before the two are joined.
    other.transformUsingAffineTransform(shape.transformation());
    const auto merged = KVBezierPath::bezierPathByJoiningPath(other, path, end);
    if (!merged)
        return nullptr;
    // The style is copied while the shape still exists. element and shape are references into the
    // database and must not be used after the deletion.
    std::shared_ptr<plAttribute> style = shape.attribute() ? shape.attribute()->copy() : nullptr;
    document().deleteElement(index);
    path = *merged;
    joined = index;
    return style;
}

void plSketchPolylineInputManager::appendCurrentPath() {
    // A preview's node under the pointer is not part of the sketch.
    const size_t committed = _clickedPoints.size() - (_previewing && !_clickedPoints.empty());
    // The path is built and the closed flag saved before clearPolyline, which resets both sources.
    KVBezierPath path = pathThroughNodes(committed);
    if (_closed)
        path.closePath();
    const bool closed = _closed;
    clearPolyline();
    // A single click or nodes all in one place add no shape and no undo name, but the sketch has
    // been cleared all the same.
    if (!hasExtent(path))
        return;
    document().undoManager().setActionName(pf::localizedString("Sketch"));
    std::shared_ptr<plAttribute> style;
    // A closed path has no free ends to join. For an open one both ends are read beforehand,
    // because the first join replaces path and with it the start and end points.
    if (!closed) {
        int joined = pw::NotFound;
        const pf::Point start = path.startPoint();
        const pf::Point end = path.endPoint();
        style = joinAtEnd(start, joined, path);
        // The second join runs even when the first gave a style; the style found at the start then
        // wins over the one at the end.
        if (auto endStyle = joinAtEnd(end, joined, path); !style)
            style = endStyle;
    }
    if (!style)
        style = document().defaultAttribute();
    document().appendElement(plDatabaseShape::shapeCreateWithKVBezierPath(path, style));
    // This count is the signal by which the previews, the release and the gesture notice that the
    // sketch is done.
    ++_appendedCount;
    view().setNeedsDisplayOverlay(true);
}

void plSketchPolylineInputManager::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                                                   pw::ToolCanvas& view) {
    context.saveGState();
    plGenericSelect::drawRectOverlay(context, rect, view);
    // The sketch paths are in document coordinates, so everything drawn from here to the restore
    // goes through the viewport transform.
    context.concatCTM(view.viewport().viewportTransform());
    const std::shared_ptr<plAttribute> style = document().defaultAttribute();
    const pf::PlatformPath sketch = _currentSketchPolyline.nsbezierPath();
    // Fill and stroke settings are applied inside their own saved states, so neither leaks into
    // the other or into the helper lines.
    context.saveGState();
    if (style->drawSetFillAttribute(context))
        context.fill(sketch);
    context.restoreGState();
    context.saveGState();
    if (style->drawSetStrokeAttribute(context))
        context.strokePath(sketch);
    context.restoreGState();
    // The transform scales line widths too; dividing by the scale gives lines one unit wide on the
    // view.
    context.setLineWidth(1.0 / view.viewport().scale());
    context.setStrokeColor(pf::Color(0, 0, 0, 0.3f));
    context.strokePath(_currentPolygon.nsbezierPath());
    context.strokePath(_currentLastPointPolyline.nsbezierPath());
    const pf::PlatformPath handles = _currentControlPoints.nsbezierPath();
    context.setStrokeColor(pf::Color(1, 0, 0, 1));
    context.strokePath(handles);
    context.setFillColor(pf::Color::white());
    // Filling after the stroke covers the inner half of the red outline, leaving a white disc with
    // a thin ring.
    context.fill(handles);
    context.restoreGState();
    plGenericSelect::drawRectOverlay(context, rect, view);
}
