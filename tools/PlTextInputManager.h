// PlTextInputManager: the text tool, which makes text boxes.
#pragma once

#include "tools/plGenericSelect.h"

// A click opens the in-place editor on a new box at the click point that grows with its text; a
// drag opens it on a box of the dragged size, inside which the text wraps. The box becomes a
// rectangle shape holding the text when the editor closes. The rubber band is framed in the
// overlay while dragging.
class PlTextInputManager : public plGenericSelect {
public:
    PlTextInputManager(pw::ToolCanvas& view, pw::ToolDocument& document);

    void mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // The cursor is set on every move instead.
    void resetCursorRectsOverlay(kvOverlay& overlay) override;
    void confirmSelectionSingleClick(pw::ToolCanvas& view, pf::Point point,
                                     unsigned modifier) override;
    void confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned modifier) override;
    pf::AttributedString startStatusBarMessage() override;
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                         pw::ToolCanvas& view) override;
};
