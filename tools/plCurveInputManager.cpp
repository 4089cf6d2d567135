/*
 * Records the pointer's path during a drag and turns it into one fitted shape at the release. The
 * press seeds the track and hands the canvas a gesture, which feeds dragged positions to
 * trackPoint and calls confirmSelection at the release. Tool and gesture share the point list: the
 * overlay draws it, the fit reads it, and the gesture empties it when it ends. The undo group
 * belongs to the gesture, so the shape has to be appended before that group is committed.
 */
#include "tools/plCurveInputManager.h"

#include "tools/StatusBarDecoration.h"
#include "tools/ToolDocument.h"

#include "canvas/GestureUndoGroup.h"
#include "canvas/ToolCanvas.h"
#include "canvas/kvViewport.h"

#include "geometry/KVBezierPath.h"
#include "geometry/PlatformPathCurveFitting.h"
#include "model/style/plAttribute.h"
#include "model/elements/plDatabaseShape.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Localization.h"
#include "platform/services/UndoManager.h"

#include <cmath>

namespace {

// The drag of a curve: records every dragged position, and at the release makes the curve when
// the pointer moved. The whole drag is one undo group; cancelling drops the track.
class CurveGesture : public pw::CanvasGesture {
public:
    // Holds the tool by reference, so the tool must outlive the gesture.
    CurveGesture(plCurveInputManager& tool, pf::UndoManager& undo)
        : _tool(tool), _undoGroup(undo) {}

    void handleEvent(const pf::InputEvent& event) override {
        _tool.setModifier(event.modifierFlags());
        if (event.type() == pf::EventType::LeftMouseDragged) {
            // Deselecting waits for the first drag event, so a click without movement does not
            // clear the selection here.
            if (!_dragged)
                _tool.document().setSelectedElements({});
            _dragged = true;
            _tool.trackPoint(_tool.convertPointToDocument(event));
            _tool.view().setNeedsDisplayOverlay(true);
        } else if (event.type() == pf::EventType::LeftMouseUp) {
            finish();
        }
    }
    bool isFinished() const override { return _finished; }
    void cancel() override {
        // A group that was already committed or rolled back must not be rolled back again, so a
        // late cancel does nothing.
        if (_finished)
            return;
        _finished = true;
        _undoGroup.rollBack();
        reset();
    }

private:
    void finish() {
        try {
            if (_dragged)
                _tool.confirmSelection(_tool.view(), _tool.dragRectangle(), _tool.modifier());
        } catch (...) {
            // `_finished` is still false here, so cancel() really rolls the group back and empties
            // the track before the error travels on.
            cancel();
            throw;
        }
        _finished = true;
        _undoGroup.commit();
        // Must follow confirmSelection, which still reads the recorded points.
        reset();
        _tool.view().reselectTool();
    }
    void reset() {
        _tool.clearTrack();
        _tool.setDragRectangle(pf::Rect());
        _tool.view().setNeedsDisplayOverlay(true);
    }

    plCurveInputManager& _tool;
    pw::GestureUndoGroup _undoGroup;
    bool _dragged = false;
    bool _finished = false; // released or cancelled
};

// True when the path has a line or curve that leaves its start point.
bool hasExtent(const KVBezierPath& path) {
    pf::Point current;
    for (const KVPathElement& e : path.elements()) {
        if (e.type == KVMoveToElement) {
            current = e.points[0];
            continue;
        }
        if (e.type == KVClosePathElement)
            continue;
        // A curve is compared by its two control points as well as its end, so a loop that returns
        // to its start but bows outwards counts as having extent.
        const int used = e.type == KVCurveToElement ? 3 : 1;
        for (int i = 0; i < used; ++i)
            if (!(e.points[size_t(i)] == current))
                return true;
        current = e.endPoint();
    }
    return false;
}

} // namespace

plCurveInputManager::plCurveInputManager(pw::ToolCanvas& view, pw::ToolDocument& document)
    : plGenericSelect(view, document) {}

void plCurveInputManager::mouseDown(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    _curvePoints.clear();
    const pf::Point p = convertPointToDocument(event);
    setDragRectangle(pf::Rect());
    setModifier(event.modifierFlags());
    setup(viewport, p, event.modifierFlags());
    viewport.setNeedsDisplay(true);
    // The press point goes in first, so the fitted curve can begin where the button went down and
    // not at the first drag event.
    _curvePoints.push_back(p);
    viewport.beginGesture(std::make_unique<CurveGesture>(*this, document().undoManager()));
}

// Each comparison is with the last recorded point, which may itself have replaced earlier ones.
void plCurveInputManager::trackPoint(pf::Point point) {
    if (!_curvePoints.empty()) {
        const pf::Point last = _curvePoints.back();
        // With the last point at x = 10, a new one at 11.5 is 1.5 away and replaces it; one at
        // 13.5 is then exactly 2 away and is appended. Either way the newest position ends the
        // track.
        if (std::hypot(double(point.x) - last.x, double(point.y) - last.y) < TrackSpacing)
            _curvePoints.pop_back();
    }
    _curvePoints.push_back(point);
}

void plCurveInputManager::confirmSelection(pw::ToolCanvas& view, pf::Rect, unsigned) {
    // The rectangle and flags are ignored: the recorded track is the whole input.
    const auto fitted = bezierPathPointFitNSArray(_curvePoints, FitError);
    if (!fitted)
        return;
    const KVBezierPath path = KVBezierPath::bezierPathFromNSBezierPath(*fitted);
    // These checks come before the undo name and the append, so a rejected track leaves the
    // document untouched.
    if (path.isNan() || !hasExtent(path))
        return;
    document().undoManager().setActionName(pf::localizedString("Curve"));
    document().appendElement(
        plDatabaseShape::shapeCreateWithKVBezierPath(path, document().defaultAttribute()));
    view.statusbarSetAttributedStringValue(startStatusBarMessage());
    view.setNeedsDisplay(true);
}

pf::AttributedString plCurveInputManager::startStatusBarMessage() {
    return pw::attributedStringDecoratedForStatusBar(
        pf::localizedString("Drag to create a curve."));
}

void plCurveInputManager::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                                          pw::ToolCanvas& view) {
    plGenericSelect::drawRectOverlay(context, rect, view);
    if (_curvePoints.empty())
        return;
    pf::PlatformPath track;
    track.moveTo(_curvePoints.front());
    for (size_t i = 1; i < _curvePoints.size(); ++i)
        track.lineTo(_curvePoints[i]);
    context.saveGState();
    // The track is in document units, so the viewport transform must be in place before stroking;
    // the line then scales with the zoom as the finished shape would.
    context.concatCTM(view.viewport().viewportTransform());
    if (document().defaultAttribute()->drawSetStrokeAttribute(context))
        context.strokePath(track);
    context.restoreGState();
}
