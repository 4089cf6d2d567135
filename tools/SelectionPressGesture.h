// SelectionPressGesture: one press of the selection tool, from the press to the release.
#pragma once

#include "canvas/CanvasGesture.h"
#include "canvas/GestureUndoGroup.h"

#include "platform/graphics/Point.h"

#include <memory>
#include <optional>

class plSelectionInputManager;

namespace pw {

class TextOnPath;

// Opens the undo group at the press and closes it at the release, so a move (and the copies an
// Option-drag makes) is one undo step; a cancel rolls it back and puts the guide, the snapping
// exclusions, the dragging flag and the ruler marks back as they were.
//
// The first drag decides, in this order: a node or handle of the path open in the node editor
// (move it), the start marker of a selected text on a path (slide the text along its path,
// over whatever handle lies under the marker), a handle of the selection (Command rotates that element, otherwise the drag resizes
// it), inside the selection (move it), a guide (move it), else a rubber band. A modifier change
// before the first drag takes the press point as the current one.
class SelectionPressGesture : public CanvasGesture {
public:
    SelectionPressGesture(plSelectionInputManager& tool, const pf::InputEvent& pressEvent);

    void handleEvent(const pf::InputEvent& event) override;
    bool isFinished() const override { return _finished; }
    void cancel() override;

private:
    enum class Mode {
        Undecided,
        RubberBand,
        PathPoint,
        TextStart,
        Handle,
        Translate,
        Guide,
        Nothing
    };

    void decide(const pf::InputEvent& firstDrag);
    void rubberBandStep(unsigned modifier);
    void release(const pf::InputEvent& event);
    void finishPress(bool rubberBandRan, unsigned modifier);
    void clearDraggingState();

    plSelectionInputManager& _tool;
    GestureUndoGroup _undoGroup;
    pf::InputEvent _pressEvent;
    pf::Point _press;
    std::optional<pf::Point> _current;
    Mode _mode = Mode::Undecided;
    // The dragged start marker's element, and its text as drawn at the press, whose path
    // measures the drag.
    int _textStartElement = -1;
    std::shared_ptr<const TextOnPath> _laidOutText;
    bool _finished = false; // released or cancelled
};

} // namespace pw
