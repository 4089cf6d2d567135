// plGenericSelect: what every canvas tool does unless it says otherwise, and the press loop that
// turns a press into a click or a dragged rectangle.
#pragma once

#include "canvas/plInputManagerProtocol.h"

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

class plTextSystem;

namespace pw {
class ToolCanvas;
class ToolDocument;
} // namespace pw

// A press starts a gesture on the canvas (pw::PressGesture) that takes the drag's events: it
// opens one undo group at the press and closes it at the release, so whatever the tool commits
// is one undo step; a cancelled press rolls the group back. Tools override the template
// operations (setup, updatedRectangle, confirmSelectionSingleClick, confirmSelection).
class plGenericSelect : public virtual plInputManagerProtocol {
public:
    plGenericSelect(pw::ToolCanvas& view, pw::ToolDocument& document);

    // --- plInputManagerProtocol ---
    void changingTool() override {}
    void useInputManager(pw::ToolCanvas&) override {}
    // Commits and closes the in-place text editor, whichever tool opened it.
    void removeTextEditor(pw::ToolCanvas& view) override;
    void flagsChanged(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // Clears the highlight list.
    void mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // Passes the release on to the canvas's parent.
    void keyUp(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // A release the press loop did not take: a single click at its (unsnapped) point.
    void mouseUp(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // The press loop.
    void mouseDown(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;

    // --- Template operations (defaults do nothing) ---
    // At the press, with its snapped point and modifier flags.
    virtual void setup(pw::ToolCanvas& view, pf::Point point, unsigned modifier);
    void updatedRectangle(pw::ToolCanvas&) override {}
    void confirmSelectionSingleClick(pw::ToolCanvas&, pf::Point, unsigned) override {}
    void confirmSelection(pw::ToolCanvas&, pf::Rect, unsigned) override {}
    pf::AttributedString startStatusBarMessage() override { return {}; }
    // The canvas's highlight list (snap hints).
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                         pw::ToolCanvas& view) override;
    // A cross-hair over the whole overlay.
    void resetCursorRectsOverlay(kvOverlay& overlay) override;

    // --- Services for tools ---
    // The event's location in document coordinates, snapped.
    virtual pf::Point convertPointToViewAndSnap(const pf::InputEvent& event);
    // The event's location in document coordinates.
    pf::Point convertPointToDocument(const pf::InputEvent& event);
    // The point snapped to the document's candidates; the highlight list is refilled with the
    // hints of the snap.
    pf::Point snapPoint(pf::Point point);
    // `to` snapped as snapPoint does, and while Shift is held (in the stored modifier) held on
    // the nearest line at a multiple of 45 degrees through `from`.
    pf::Point snapFromPoint(pf::Point from, pf::Point to);
    // The rubber band from the press point to `point`: option and shift a square centred on the
    // press point, option a rectangle centred on it, shift a square with a corner at it,
    // otherwise the rectangle the two points span.
    virtual void computeDragRectangleFromPoint(pf::Point start, pf::Point point, unsigned modifier);
    // Opens the in-place text editor (pw::InPlaceTextEditor) on the fill text of the element at
    // `elementIndex`, or, with `newText`, for a new text box at `rectangle` (document units; a
    // zero width grows the box with its text). Nothing opens for a document without a text
    // editor or an element without fill text.
    void editText(int elementIndex, pw::ToolCanvas& viewport, pf::Rect rectangle, bool newText);
    // The layout engine of the in-place editor.
    static plTextSystem& sharedTextSystem();

    const pf::Rect& dragRectangle() const { return _dragRectangle; }
    void setDragRectangle(const pf::Rect& rectangle) { _dragRectangle = rectangle; }
    unsigned modifier() const { return _modifier; }
    void setModifier(unsigned modifier) { _modifier = modifier; }
    pw::ToolCanvas& view() const { return _view; }
    pw::ToolDocument& document() const { return _document; }

private:
    pw::ToolCanvas& _view;
    pw::ToolDocument& _document;
    pf::Rect _dragRectangle;
    unsigned _modifier = 0;
};
