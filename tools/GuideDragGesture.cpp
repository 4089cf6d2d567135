/*
 * Forwards the events of a guide drag to the tool until the left button is released, keeping one
 * undo group open meanwhile.
 */
#include "tools/GuideDragGesture.h"

#include "tools/plGuideInputManager.h"

namespace pw {

GuideDragGesture::GuideDragGesture(plGuideInputManager& tool, pf::UndoManager& undoManager)
    : _tool(tool), _undoGroup(undoManager) {}

void GuideDragGesture::handleEvent(const pf::InputEvent& event) {
    try {
        if (event.type() != pf::EventType::LeftMouseUp) {
            _tool.dragStep(event);
            return;
        }
        _tool.endDrag(event);
        _finished = true;
        _undoGroup.commit();
    } catch (...) {
        cancel();
        throw;
    }
}

void GuideDragGesture::cancel() {
    if (_finished)
        return;
    // Set before the rollback, so a repeated cancel, or one after the release, returns at once.
    _finished = true;
    _undoGroup.rollBack();
    _tool.cancelDrag();
}

} // namespace pw
