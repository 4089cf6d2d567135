// plSelectionInputManager: the selection tool — picking, the rubber band, hover feedback, and
// moving the selection and the guides.
#pragma once

#include "tools/plGenericSelect.h"

#include "geometry/EULine2d.h"
#include "model/core/NotFound.h"

#include <QString>

#include <memory>
#include <vector>

class TooltipWindow;
class plDatabaseElement;
class plUnitFormatter;

namespace pw {
class SelectionPressGesture;
class TextOnPath;
}

// A press selects what lies under it (unless it lands on a handle of the selection) and starts a
// pw::SelectionPressGesture, which on the first drag moves the selection, moves a guide, or runs
// a rubber band, as one undo step. Between presses the cursor and the status line tell what a
// press would do. All points are in document coordinates (y down).
class plSelectionInputManager : public plGenericSelect {
public:
    plSelectionInputManager(pw::ToolCanvas& view, pw::ToolDocument& document);
    ~plSelectionInputManager() override;

    // --- Events ---
    void mouseDown(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    void mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // The cursor follows a modifier change at the pointer's present place.
    void flagsChanged(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // The band, the guide being dragged and the handles of the band's elements over the hints.
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                         pw::ToolCanvas& view) override;
    // The tool sets its cursors itself: no cursor rectangles.
    void resetCursorRectsOverlay(kvOverlay& overlay) override;
    pf::AttributedString startStatusBarMessage() override;

    // --- Press operations ---
    // Empties the pending list; with Shift it starts as the current selection.
    void setup(pw::ToolCanvas& view, pf::Point point, unsigned modifier) override;
    // Click selection: the topmost element at the point; Shift toggles it, Command adds it, a
    // plain click on a selected element keeps the whole selection, empty canvas clears it.
    void selectOnMousePosition(pw::ToolCanvas& view, pf::Point point, unsigned modifier);
    // The band spanned by the two points; the modifier plays no part.
    void computeDragRectangleFromPoint(pf::Point start, pf::Point point,
                                       unsigned modifier) override;
    // The pending list becomes the elements inside the band.
    void updatedRectangle(pw::ToolCanvas& view) override;
    // The pending list becomes the selection ("Selection"), unless both are empty.
    void confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned modifier) override;
    // The actions of a release that dragged nothing (or ran a band), from the press at `press` to
    // the release at `point` with the release's flags: first those on the path open in the node
    // editor, then a double click on a text on a path opens its editor at the character under the
    // point, and any other double click on an element edits its text in place.
    void clickActions(pf::Point press, pf::Point point, int clickCount, unsigned modifier);
    // Cursor and status line for the point, with the stored modifier flags.
    void setCursorForPoint(pf::Point point);

    // --- Moving the selection (plSelectionInputManagerMoves.cpp) ---
    // Starts a move at the press: with Option the selection is duplicated first. False, with
    // nothing done, when nothing is selected.
    bool beginTranslateElement(const pf::InputEvent& pressEvent);
    // One drag step to the event's point, snapped from the grab point (Shift: 45-degree
    // constraint): commits the increment since the last step, with its read-out.
    void translateElementStep(const pf::InputEvent& event);
    // The read-out "X: Y:" of `point` beside the last snapped point.
    void showTranslateLabel(pf::Point point);
    // Ends the move (the release, or a cancel after the edits were rolled back).
    void endTranslateElement();

    // --- Moving a guide (plSelectionInputManagerMoves.cpp) ---
    void beginTranslateGuide(int index);
    void translateGuideStep(const pf::InputEvent& event);
    // Commits "Drag Guide" when the release lies on the canvas, else "Remove Guide".
    void endTranslateGuide(const pf::InputEvent& releaseEvent);
    // A cancelled guide drag: the guide is shown again where it was.
    void cancelTranslateGuide();

    // --- The start marker of a text on a path (plSelectionInputManagerTextStart.cpp) ---
    // The selected shape whose text on a path starts within 5 screen points of `point`
    // (document coordinates); pw::NotFound when none does.
    int textStartAt(pf::Point point);
    // Moves the start of the text on the path of element `index` to the point of its path
    // nearest `point`, measured on `laidOut` (the text as it was drawn when the drag began).
    void moveTextStart(int index, pf::Point point, const pw::TextOnPath& laidOut);

    // --- Scaling and rotating by a handle (plSelectionInputManagerHandles.cpp) ---
    // Starts the drag of the handle of element `index` under the press: the first drag event
    // decides, with Command rotating about the centre, else resizing. False, with nothing done,
    // when the press is on no handle of the element.
    bool beginHandleDrag(int index, const pf::InputEvent& pressEvent,
                         const pf::InputEvent& firstDrag);
    // A drag step or a modifier change (a resize recomputes at the last point at once).
    void handleDragStep(const pf::InputEvent& event);
    // The release: a resize commits its final bounds as one "Transform" step.
    void endHandleDrag(const pf::InputEvent& releaseEvent);
    // The element is put back as it was at the press (a rotation's steps are rolled back by the
    // gesture's undo group).
    void cancelHandleDrag();
    bool rotatingHandle() const { return _handleDrag.rotating; }
    // The angle read-out of a rotation; nullptr before the first step and after the release.
    TooltipWindow* angleReadOut() const { return _handleDrag.readOut.get(); }

    // --- The nodes of the path open in the node editor (plSelectionInputManagerNodes.cpp) ---
    // The editor's move mode for the modifier flags: Command moves one handle alone, Option
    // mirrors it, neither keeps a smooth node smooth; Shift adds the 45-degree constraint and
    // Control its own bit.
    static int pathPointMoveMode(unsigned modifierFlags);
    // Starts the drag of the node or handle under the press, which becomes the active node; the
    // edited element leaves vertex snapping. False, with nothing done, when none lies there.
    bool beginPathPointDrag(const pf::InputEvent& pressEvent);
    // One drag step: the snapped pointer, pulled onto an end point of the path (other than the
    // dragged node's own) within 5 / viewScale, moves the node or handle as the event's
    // modifiers say, committed as "Edit Path".
    void pathPointDragStep(const pf::InputEvent& event);
    // The release: an end point dropped on the end of another path shape joins that shape into
    // the edited path ("Join Path"); the other shape is deleted.
    void endPathPointDrag(const pf::InputEvent& releaseEvent);
    // After a cancel rolled the steps back: the editor shows the path as it was.
    void cancelPathPointDrag();
    // The click actions on the edited path (a click on a node selects it, a double click
    // converts or deletes it, a double click on the outline adds or removes a segment); false
    // when the release lies on neither.
    bool pathPointClickActions(pf::Point press, pf::Point point, int clickCount, unsigned modifier);

    // --- The selection's marks on the rulers ---
    // The origin corner, the centre and the far corner of `bounds` on both rulers.
    void updateRulerTickForBound(pf::Rect bounds);
    void clearRulerTick();

    const std::vector<int>& pendingSelection() const { return _selectedElements; }
    bool draggingGuide() const { return _draggingGuide; }
    const EULine2d& guideLine() const { return _guide; }

private:
    void showStatus(const char* text);
    void setCursorForHandle(int handle);
    // Cursor and status over a node or the outline of the edited path; false elsewhere.
    bool setCursorForPathPoint(pf::Point point);
    void joinPathAtPoint(pf::Point point);
    void finishPathPointDrag();
    void showSignificantPoint(pf::Point point);
    std::unique_ptr<plUnitFormatter> readOutFormatter() const;
    float hintOffset() const;

    std::vector<int> _selectedElements; // the pending selection of a click or the band
    bool _draggingGuide = false;
    EULine2d _guide;

    // The move in progress.
    struct Translation {
        pf::Point grab;     // the point of the selection that follows the pointer
        pf::Point previous; // the snapped point of the last step
        pf::Rect bounds;    // the selection's bounds, moved along
        pf::Point label;    // where the read-out stands
        QString prefix;
    } _translation;
    // The handle drag in progress.
    struct HandleDrag {
        HandleDrag();
        ~HandleDrag();
        HandleDrag& operator=(HandleDrag&&);
        int element = pw::NotFound;
        int handle = pw::NotFound;
        bool rotating = false;
        pf::Rect bounds;                                 // the resized bounds so far
        float aspect = 1.0f;                             // of the bounds at the press
        std::shared_ptr<plDatabaseElement> saved;        // the element at the press
        pf::Point last;                                  // the last pointer point of a resize
        bool changed = false;
        float hintOffset = 0.0f;
        pf::Point press;                                 // snapped, for the rotation
        pf::Point centre;
        double snapStep = 0.0;
        std::unique_ptr<TooltipWindow> readOut;
    } _handleDrag;
    void scaleStep(const pf::InputEvent& event);
    void rotateStep(const pf::InputEvent& event);
    void previewBounds(pf::Rect bounds);
    void endHandleDragState();

    // The guide drag in progress.
    int _guideIndex = pw::NotFound;

    // The node drag in progress.
    struct PathPointDrag {
        int element = pw::NotFound;   // the slot open in the node editor
        int node = -1;                // the editor's index of the dragged node or handle
        std::vector<pf::Point> ends;  // the path's end points that attract the pointer
        float gravity = 0.0f;         // their reach, 5 / viewScale
    } _pathPointDrag;
};
