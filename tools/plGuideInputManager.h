// plGuideInputManager: the tool that places a new guide dragged out of a ruler.
#pragma once

#include "canvas/CanvasTools.h"
#include "tools/plGenericSelect.h"

#include <memory>

class kvGuide;

// Current only for one drag out of a ruler: the guide follows the snapped pointer with its
// read-out; the release adds it (two, from the rulers' corner) as one "New Guide" step when it
// lands on the canvas, nothing elsewhere, and the selection tool is current again either way.
class plGuideInputManager : public plGenericSelect, public pw::GuideTool {
public:
    static constexpr int Horizontal = 0;
    static constexpr int Vertical = 1;
    static constexpr int Both = 2;

    plGuideInputManager(pw::ToolCanvas& view, pw::ToolDocument& document);
    ~plGuideInputManager() override;

    // Starts the drag at `event` (canvas coordinates): 0 a horizontal guide, 1 a vertical one,
    // 2 one of each. The canvas's gesture takes the drag's further events.
    void dragNewGuide(int orientation, const pf::InputEvent& event,
                      pw::ToolCanvas& viewport) override;
    // One drag step or modifier change of the gesture.
    void dragStep(const pf::InputEvent& event);
    // The release: the guides are added when the snapped point lies on the canvas.
    void endDrag(const pf::InputEvent& event);
    // A cancelled drag adds nothing and gives the canvas back to the selection tool.
    void cancelDrag();

    void confirmSelectionSingleClick(pw::ToolCanvas&, pf::Point, unsigned) override {}
    void confirmSelection(pw::ToolCanvas&, pf::Rect, unsigned) override {}
    // The tool sets its cursor itself.
    void resetCursorRectsOverlay(kvOverlay& overlay) override;
    // The guide being placed under the highlight list (snap hints and read-out).
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                         pw::ToolCanvas& view) override;

    int orientation() const { return _orientation; }
    pf::Point point() const { return _point; }
    bool isDragging() const { return _dragging; }

private:
    const QCursor& cursorForOrientation() const;
    void showReadOut();
    void finish();

    int _orientation = Horizontal;
    pf::Point _point;
    bool _dragging = false;
    // Their cursors are the tool's: horizontal, vertical, and the oblique one of the corner.
    std::unique_ptr<kvGuide> _hcursor;
    std::unique_ptr<kvGuide> _vcursor;
    std::unique_ptr<kvGuide> _hvcursor;
};
