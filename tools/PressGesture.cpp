/*
 * Turns the events that follow a press into one click or one rectangle for the tool. Drags and
 * modifier changes go through rubberBandChanged, which leaves the rectangle in the tool; release
 * reads it back from there and confirms it. The undo group opened by the constructor ends in
 * exactly one of commit or rollBack, with _finished guarding the second.
 */
#include "tools/PressGesture.h"

#include "tools/ToolDocument.h"
#include "tools/plGenericSelect.h"

#include "canvas/ToolCanvas.h"

namespace pw {

PressGesture::PressGesture(plGenericSelect& tool, pf::Point start)
    : _tool(tool), _undoGroup(tool.document().undoManager()), _start(start), _current(start) {}

void PressGesture::handleEvent(const pf::InputEvent& event) {
    _tool.setModifier(event.modifierFlags());
    switch (event.type()) {
    case pf::EventType::LeftMouseUp:
        _current = _tool.convertPointToViewAndSnap(event);
        release();
        break;
    case pf::EventType::LeftMouseDragged:
        _current = _tool.convertPointToViewAndSnap(event);
        _tool.view().updateRulerCursor(_current);
        _dragged = true;
        rubberBandChanged();
        break;
    case pf::EventType::FlagsChanged:
        _tool.flagsChanged(event, _tool.view());
        rubberBandChanged();
        break;
    default:
        break;
    }
}

void PressGesture::rubberBandChanged() {
    _tool.computeDragRectangleFromPoint(_start, _current, _tool.modifier());
    // The tool gets its chance to react to the new rectangle before the overlay is redrawn.
    _tool.updatedRectangle(_tool.view());
    _tool.view().setNeedsDisplayOverlay(true);
}

void PressGesture::release() {
    ToolCanvas& view = _tool.view();
    try {
        if (!_dragged)
            _tool.confirmSelectionSingleClick(view, _start, _tool.modifier());
        // This is the rectangle the last rubberBandChanged stored. Both sides must exceed 1, so a
        // band of 40 by 1 confirms nothing.
        const pf::Rect rectangle = _tool.dragRectangle();
        if (rectangle.size.width > 1.0f && rectangle.size.height > 1.0f)
            _tool.confirmSelection(view, rectangle, _tool.modifier());
    } catch (...) {
        // _finished is still false here, so cancel really rolls back what the confirmation had
        // done before it threw.
        cancel();
        throw;
    }
    _finished = true;
    _undoGroup.commit();
    view.reselectTool();
    _tool.setDragRectangle(pf::Rect());
    view.setNeedsDisplayOverlay(true);
}

void PressGesture::cancel() {
    if (_finished)
        return;
    _finished = true;
    _undoGroup.rollBack();
    _tool.setDragRectangle(pf::Rect());
    _tool.view().setNeedsDisplayOverlay(true);
    _tool.view().setNeedsDisplay(true);
}

} // namespace pw
