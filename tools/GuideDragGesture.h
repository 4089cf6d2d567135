// GuideDragGesture: the drag of a new guide, from a ruler to its release.
#pragma once

#include "canvas/CanvasGesture.h"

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
    ~GuideDragGesture() override;

    void handleEvent(const pf::InputEvent& event) override;
    bool isFinished() const override { return _finished; }
    void cancel() override;

private:
    plGuideInputManager& _tool;
    pf::UndoManager& _undoManager; // the document's, which outlives the canvas
    bool _finished = false;
    bool _groupOpen = false;
};

} // namespace pw
