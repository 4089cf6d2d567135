// TextOnPathPanelActions: the document's text-on-path actions that the panel's controls send.
#pragma once

namespace pw {

// Each applies to the text on path of every selected element that has one, as one undoable
// step named "Edit Text On Path". The document implements it.
class TextOnPathPanelActions {
public:
    virtual ~TextOnPathPanelActions() = default;
    virtual void moveTextPosition(float position) = 0;
    virtual void changeKernigTextOnPath(float kerning) = 0;
    virtual void changeBaselineTextOnPath(float offset) = 0;
    virtual void reverseTextOnPath(bool reverse) = 0;
};

} // namespace pw
