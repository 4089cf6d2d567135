// plSelectGridOrigin: the tool that places the origin of the document's grid with a click.
#pragma once

#include "tools/plGenericSelect.h"

// While it is current a red circle follows the snapped pointer; a click stores the snapped point
// as the grid origin, clamped onto the page; Escape returns to the selection tool. The drag
// rectangle holds the candidate origin with a zero size, so a press that is dragged before its
// release sets nothing.
class plSelectGridOrigin : public plGenericSelect {
public:
    plSelectGridOrigin(pw::ToolCanvas& view, pw::ToolDocument& document);

    void mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // The circle follows `point`; the rectangle keeps no size.
    void computeDragRectangleFromPoint(pf::Point start, pf::Point point,
                                       unsigned modifier) override;
    void confirmSelectionSingleClick(pw::ToolCanvas& view, pf::Point point,
                                     unsigned modifier) override;
    void confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned modifier) override;
    // Escape selects the selection tool; other keys do nothing.
    void keyUp(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    void resetCursorRectsOverlay(kvOverlay& overlay) override;
    pf::AttributedString startStatusBarMessage() override;
    // A red circle of 6 screen pixels' radius about the candidate origin.
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                         pw::ToolCanvas& view) override;

    // Stores `point` (document coordinates) as fractions of the page, each clamped to 0...1,
    // so a click off the page puts the origin on its nearest edge.
    void setGridOrigin(pf::Point point);
};
