#include "tools/GuideDragGesture.h"

#include "tools/plGuideInputManager.h"

#include "platform/services/UndoManager.h"

namespace pw {

GuideDragGesture::GuideDragGesture(plGuideInputManager& tool, pf::UndoManager& undoManager)
    : _tool(tool), _undoManager(undoManager) {
    _undoManager.beginUndoGrouping();
    _groupOpen = true;
}

GuideDragGesture::~GuideDragGesture() {
    if (_groupOpen)
        _undoManager.cancelOpenGroups();
}

void GuideDragGesture::handleEvent(const pf::InputEvent& event) {
    try {
        if (event.type() != pf::EventType::LeftMouseUp) {
            _tool.dragStep(event);
            return;
        }
        _finished = true;
        _tool.endDrag(event);
        _groupOpen = false;
        _undoManager.endUndoGrouping();
    } catch (...) {
        cancel();
        throw;
    }
}

void GuideDragGesture::cancel() {
    if (_finished && !_groupOpen)
        return;
    _finished = true;
    if (_groupOpen) {
        _groupOpen = false;
        _undoManager.cancelOpenGroups();
    }
    _tool.cancelDrag();
}

} // namespace pw
