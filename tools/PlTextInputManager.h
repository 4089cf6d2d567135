// PlTextInputManager: the text tool, which makes text boxes and puts text on paths.
#pragma once

#include "tools/plGenericSelect.h"

// A click on the outline of a shape puts text on that path at the clicked place: the shape's
// text on path moves its start there, or a new one reading "Lorem Ipsum" starts there, as one
// "Add Text On Path" step; its editor then opens with the whole text selected. A click
// elsewhere opens the in-place editor on a new box at the click point that grows with its text;
// a drag opens it on a box of the dragged size, inside which the text wraps. The box becomes a
// rectangle shape holding the text when the editor closes. The rubber band is framed in the
// overlay while dragging; the cursor and the status bar tell which a click would do.
class PlTextInputManager : public plGenericSelect {
public:
    PlTextInputManager(pw::ToolCanvas& view, pw::ToolDocument& document);

    void mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // The I-beam over the outline of a path on a live layer, else the cross-hair.
    void setCursorForPoint(pf::Point point);
    // The cursor is set on every move instead.
    void resetCursorRectsOverlay(kvOverlay& overlay) override;
    void confirmSelectionSingleClick(pw::ToolCanvas& view, pf::Point point,
                                     unsigned modifier) override;
    void confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned modifier) override;
    pf::AttributedString startStatusBarMessage() override;
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                         pw::ToolCanvas& view) override;

private:
    // Moves or adds the text on path of the shape at `index` to start where `point` projects
    // onto its outline, and opens its editor.
    void putTextOnPath(pw::ToolCanvas& view, int index, pf::Point point);
};
