// plZoomInputManager: the zoom tool. A click zooms in a step, an Option-click out a step, a drag
// zooms so the dragged rectangle fills the view.
#pragma once

#include "tools/plGenericSelect.h"

// The press loop is the framework's, with unsnapped points; every press deselects everything.
// The cursor is a magnifier over the canvas showing what a click does: zoom out while Option is
// held, else zoom in.
class plZoomInputManager : public plGenericSelect {
public:
    plZoomInputManager(pw::ToolCanvas& view, pw::ToolDocument& document);

    // The event's location in document coordinates, not snapped: zooming aims where the user
    // points.
    pf::Point convertPointToViewAndSnap(const pf::InputEvent& event) override;
    void mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    void flagsChanged(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    void resetCursorRectsOverlay(kvOverlay& overlay) override;
    // Zooms out a step with Option in `modifier`, else in; the point is not used.
    void confirmSelectionSingleClick(pw::ToolCanvas& view, pf::Point point,
                                     unsigned modifier) override;
    // Zooms to the rectangle (document coordinates); Option makes no difference.
    void confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned modifier) override;
    pf::AttributedString startStatusBarMessage() override;
    // The drag rectangle, filled light grey and framed in grey.
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                         pw::ToolCanvas& view) override;

private:
    void setZoomOut(bool zoomOut, pw::ToolCanvas& view);

    bool _zoomOut = false; // the cursor shown: Option held at the last move or key change
};
