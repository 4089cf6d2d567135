// The selection tool on the path open in the node editor: dragging nodes and handles, joining
// paths at their ends, the click and double-click edits, and the hover feedback over nodes.
#include "tools/plSelectionInputManager.h"

#include "tools/SelectionCursors.h"
#include "tools/ToolDocument.h"

#include "canvas/ToolCanvas.h"

#include "model/database/BezierPathEditCommit.h"
#include "model/database/plBezierPathEditor.h"
#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"

#include "geometry/KVBezierPath.h"

#include "platform/services/Localization.h"
#include "platform/services/SystemBeep.h"

#include <QCursor>

#include <algorithm>
#include <cmath>

namespace {

bool has(unsigned modifier, unsigned mask) {
    return (modifier & mask) != 0;
}

float distance(pf::Point a, pf::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// An end point this close to the dragged node is the node itself.
constexpr float OwnEndTolerance = 0.01f;

} // namespace

int plSelectionInputManager::pathPointMoveMode(unsigned modifierFlags) {
    int mode = plBezierPathEditor::kCollinearHandles;
    if (has(modifierFlags, pf::CommandKeyMask))
        mode = plBezierPathEditor::kIndependentHandles;
    else if (has(modifierFlags, pf::OptionKeyMask))
        mode = plBezierPathEditor::kMirroredHandles;
    if (has(modifierFlags, pf::ShiftKeyMask))
        mode |= plBezierPathEditor::kSnapHandleAngle;
    if (has(modifierFlags, pf::ControlKeyMask))
        mode |= plBezierPathEditor::kControlKey;
    return mode;
}

// --- Dragging a node or a handle ---

bool plSelectionInputManager::beginPathPointDrag(const pf::InputEvent& pressEvent) {
    plDatabase& database = document().database();
    plBezierPathEditor& editor = database.bezierPathEditor();
    const int element = database.bezierPathElement();
    const int node = editor.pathPointIndex(convertPointToDocument(pressEvent));
    if (node < 0 || element < 0 || element >= database.count() || !editor.element())
        return false;
    database.excludeElementFromSearchVertex(element);
    showStatus(editor.isAControlPoint(node)
                   ? "Drag to move the point,⇧ To constrain angle, ⌥ Same size, ⌘ Independent move"
                   : "Drag to move the path point");
    editor.setActivePoint(node, false);

    std::vector<pf::Point> ends =
        database.getElement(element)->endPoints().value_or(std::vector<pf::Point>());
    // A dragged end is not pulled back to where it starts; an inner node keeps both ends.
    const pf::Point start = editor.pointAtIndex(node);
    const auto own = std::find_if(ends.begin(), ends.end(), [&](pf::Point end) {
        return distance(end, start) < OwnEndTolerance;
    });
    if (own != ends.end())
        ends.erase(own);
    _pathPointDrag = {element, node, std::move(ends), 5.0f / database.viewScale()};
    return true;
}

void plSelectionInputManager::pathPointDragStep(const pf::InputEvent& event) {
    pf::Point target = snapPoint(convertPointToDocument(event));
    view().updateRulerCursor(target);
    for (const pf::Point& end : _pathPointDrag.ends) {
        if (distance(target, end) <= _pathPointDrag.gravity) {
            target = end;
            break;
        }
    }
    plBezierPathEditor& editor = document().database().bezierPathEditor();
    if (editor.moveSelectedPoints(_pathPointDrag.node, target,
                                  pathPointMoveMode(event.modifierFlags())))
        pw::commitBezierPathEdit(document().serverDispatcher(),
                                 pf::localizedString("Edit Path"));
}

void plSelectionInputManager::endPathPointDrag(const pf::InputEvent& releaseEvent) {
    joinPathAtPoint(snapPoint(convertPointToDocument(releaseEvent)));
    document().changedCurrentElement();
    finishPathPointDrag();
}

void plSelectionInputManager::cancelPathPointDrag() {
    // The rolled-back steps put the element back; the editor drops its working copy.
    document().database().updateBezierPathEditorOnSelection();
    finishPathPointDrag();
}

void plSelectionInputManager::finishPathPointDrag() {
    view().setToolCursor(QCursor(Qt::ArrowCursor));
    view().statusbarSetAttributedStringValue(startStatusBarMessage());
    document().database().clearExcludeElementList();
    view().highlightDatabase().clear();
    view().setNeedsDisplay(true);
    view().setNeedsDisplayOverlay(true);
    _pathPointDrag = PathPointDrag();
}

// The edited element is left out of the end search, so a path never joins itself here.
void plSelectionInputManager::joinPathAtPoint(pf::Point point) {
    plDatabase& database = document().database();
    plBezierPathEditor& editor = database.bezierPathEditor();
    const int edited = _pathPointDrag.element;
    const int other = database.getElementAtShapeEndAndSnapPoint(point);
    if (other == pw::NotFound || edited == pw::NotFound ||
        database.getElement(edited) != editor.element())
        return;
    const auto* partner = dynamic_cast<const plDatabaseShape*>(database.getElement(other).get());
    const std::optional<pf::AffineTransform> toEdited =
        editor.element()->transformation().inverted();
    if (!partner || !toEdited)
        return;
    KVBezierPath otherPath = partner->bezierPath();
    otherPath.transformUsingAffineTransform(
        pf::concatenated(partner->transformation(), *toEdited));
    // The end search found the other end within the gravity of the release, but the dragged node
    // lies where the pointer left it: it is put on that end, or the two ends would not meet.
    if (editor.isValidPoint(_pathPointDrag.node))
        editor.movePoint(_pathPointDrag.node, point, 0);
    const std::optional<KVBezierPath> joined = KVBezierPath::bezierPathByJoiningPath(
        editor.getBezierPath(), otherPath, toEdited->transformPoint(point));
    if (!joined) {
        database.updateBezierPathEditorOnSelection(); // drops the move made for the join
        return;
    }
    plDatabaseManager& edits = document().serverDispatcher();
    edits.setUndoActionName(pf::localizedString("Join Path"));
    edits.setElementPath(edited, *joined);
    document().deleteElement(other);
    // The nodes are numbered anew: the node selection would name other nodes.
    editor.setElement(nullptr);
    database.updateBezierPathEditorOnSelection();
}

// --- Clicks ---

bool plSelectionInputManager::pathPointClickActions(pf::Point press, pf::Point point,
                                                    int clickCount, unsigned modifier) {
    plDatabase& database = document().database();
    plBezierPathEditor& editor = database.bezierPathEditor();
    plDatabaseManager& edits = document().serverDispatcher();
    if (editor.onPathPoint(point)) {
        editor.setActivePoint(editor.pathPointIndex(press), has(modifier, pf::ShiftKeyMask));
        if (clickCount > 1) {
            if (has(this->modifier(), pf::OptionKeyMask))
                pw::deleteActivePathPoint(edits); // the document's Delete while a path is open
            else if (editor.convertPoint())
                pw::commitBezierPathEdit(edits, pf::localizedString("Convert Path Point"));
            else
                pf::beep();
        }
    } else if (clickCount > 1 && editor.onPath(point)) {
        if (has(modifier, pf::OptionKeyMask)) {
            // A segment that cannot go has beeped already.
            if (editor.removeElementAtPoint(point))
                pw::commitBezierPathEdit(edits, pf::localizedString("Add Path Point"));
        } else if (editor.addPoint(point)) {
            pw::commitBezierPathEdit(edits, pf::localizedString("Add Path Point"));
        } else {
            pf::beep();
        }
    } else {
        return false;
    }
    document().changedCurrentElement();
    view().setNeedsDisplay(true);
    return true;
}

// --- Hover feedback ---

bool plSelectionInputManager::setCursorForPathPoint(pf::Point point) {
    const plBezierPathEditor& editor = document().database().bezierPathEditor();
    const bool removing = has(modifier(), pf::OptionKeyMask);
    if (editor.onPathPoint(point)) {
        view().setToolCursor(pw::selectionCursor(removing ? pw::SelectionCursor::NodeRemove
                                                          : pw::SelectionCursor::NodeMove));
        showStatus("Drag to move, double click to smooth/sharpen, ⌥ Double click to delete element");
        return true;
    }
    if (editor.onPath(point)) {
        view().setToolCursor(pw::selectionCursor(removing ? pw::SelectionCursor::NodeRemove
                                                          : pw::SelectionCursor::NodeAdd));
        showStatus("Double click to insert a point,⌥ Double click to delete element");
        return true;
    }
    return false;
}
