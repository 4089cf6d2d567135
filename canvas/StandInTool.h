// StandInTool: a tool that does what every tool does by default and nothing more, holding a
// canvas's place until the real tool is made.
#pragma once

#include "canvas/CanvasTools.h"
#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"

#include <QCursor>

namespace pw {

// Key releases go on to the canvas's parent, the cursor is a cross-hair over the whole overlay,
// the status line is empty; presses, moves and the rest do nothing.
template <class Tool> class StandInTool : public Tool {
public:
    void confirmSelectionSingleClick(ToolCanvas&, pf::Point, unsigned) override {}
    void resetCursorRectsOverlay(kvOverlay& overlay) override {
        overlay.discardCursorRects();
        overlay.addCursorRect(overlay.bounds(), QCursor(Qt::CrossCursor));
    }
    void updatedRectangle(ToolCanvas&) override {}
    void confirmSelection(ToolCanvas&, pf::Rect, unsigned) override {}
    pf::AttributedString startStatusBarMessage() override { return {}; }
    void drawRectOverlay(pf::GraphicsContext&, pf::Rect, ToolCanvas&) override {}
    void changingTool() override {}
    void useInputManager(ToolCanvas&) override {}
    void removeTextEditor(ToolCanvas&) override {}
    void flagsChanged(const pf::InputEvent&, ToolCanvas&) override {}
    void keyUp(const pf::InputEvent& event, ToolCanvas& viewport) override {
        viewport.keyUpToNextResponder(event);
    }
    void mouseUp(const pf::InputEvent&, ToolCanvas&) override {}
    void mouseDown(const pf::InputEvent&, ToolCanvas&) override {}
    void mouseMoved(const pf::InputEvent&, ToolCanvas&) override {}
};

class StandInShapeTool : public StandInTool<ShapeTool> {
public:
    void setShapeType(int) override {}
};

class StandInGuideTool : public StandInTool<GuideTool> {
public:
    void dragNewGuide(int, const pf::InputEvent&, ToolCanvas&) override {}
};

} // namespace pw
