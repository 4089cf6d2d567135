// PressGesture: the drag of a tool's press, from the press to the release.
#pragma once

#include "canvas/CanvasGesture.h"
#include "canvas/GestureUndoGroup.h"

#include "platform/graphics/Point.h"

class plGenericSelect;

namespace pw {

// Made at the press (after the tool's setup): opens the undo group the drag's commit goes into.
// Drags and modifier changes recompute the tool's rubber band; the release confirms a click (at
// the press point) or a rectangle larger than 1 by 1, closes the group and has the canvas
// reselect its tool. Cancelling rolls the group back, leaving no step, and clears the rubber band.
class PressGesture : public CanvasGesture {
public:
    PressGesture(plGenericSelect& tool, pf::Point start);

    void handleEvent(const pf::InputEvent& event) override;
    bool isFinished() const override { return _finished; }
    void cancel() override;

private:
    void rubberBandChanged();
    void release();

    plGenericSelect& _tool;
    GestureUndoGroup _undoGroup;
    pf::Point _start;
    pf::Point _current;
    bool _dragged = false;
    bool _finished = false; // released or cancelled
};

} // namespace pw
