#include "tools/PressGesture.h"

#include "tools/ToolDocument.h"
#include "tools/plGenericSelect.h"

#include "canvas/ToolCanvas.h"

#include "platform/services/UndoManager.h"

namespace pw {

PressGesture::PressGesture(plGenericSelect& tool, pf::Point start)
    : _tool(tool), _undoManager(tool.document().undoManager()), _start(start), _current(start) {
    _undoManager.beginUndoGrouping();
    _groupOpen = true;
}

PressGesture::~PressGesture() {
    // A gesture dropped unfinished (its canvas went away) leaves nothing half done.
    if (_groupOpen)
        _undoManager.cancelOpenGroups();
}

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
    _tool.updatedRectangle(_tool.view());
    _tool.view().setNeedsDisplayOverlay(true);
}

void PressGesture::release() {
    _finished = true;
    ToolCanvas& view = _tool.view();
    try {
        if (!_dragged)
            _tool.confirmSelectionSingleClick(view, _start, _tool.modifier());
        const pf::Rect rectangle = _tool.dragRectangle();
        if (rectangle.size.width > 1.0f && rectangle.size.height > 1.0f)
            _tool.confirmSelection(view, rectangle, _tool.modifier());
    } catch (...) {
        cancel();
        throw;
    }
    closeUndoGroup();
    view.reselectTool();
    _tool.setDragRectangle(pf::Rect());
    view.setNeedsDisplayOverlay(true);
}

void PressGesture::closeUndoGroup() {
    if (!_groupOpen)
        return;
    _groupOpen = false;
    _undoManager.endUndoGrouping();
}

void PressGesture::cancel() {
    _finished = true;
    if (_groupOpen) {
        _groupOpen = false;
        _undoManager.cancelOpenGroups();
    }
    _tool.setDragRectangle(pf::Rect());
    _tool.view().setNeedsDisplayOverlay(true);
    _tool.view().setNeedsDisplay(true);
}

} // namespace pw
