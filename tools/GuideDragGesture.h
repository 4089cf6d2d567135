// GuideDragGesture: the drag of a new guide, from a ruler to its release.
#pragma once

#include "canvas/CanvasGesture.h"
#include "canvas/GestureUndoGroup.h"

class plGuideInputManager;

namespace pf {
class UndoManager;
}

namespace pw {

// Opens the undo group at the start, so the corner's two guides are one step; the release
// closes it, a cancel rolls it back and adds nothing.
class GuideDragGesture : public CanvasGesture {
public:
    GuideDragGesture(plGuideInputManager& tool, pf::UndoManager& undoManager);

    void handleEvent(const pf::InputEvent& event) override;
    bool isFinished() const override { return _finished; }
    void cancel() override;

private:
    plGuideInputManager& _tool;
    GestureUndoGroup _undoGroup;
    bool _finished = false; // released or cancelled
};

} // namespace pw
