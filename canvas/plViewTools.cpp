// The canvas's tool switching by number, by object and after a gesture, and the closing of the
// tools' text editor.
#include "canvas/plView.h"

void plView::showToolInToolbar(int tool) {
    _windowToolbar.selectToolItem(tool);
}

void plView::closeTextEditor() {
    _inputManager->removeTextEditor(*this);
    // The editor is shared by the tools: one that keeps none (a stand-in) leaves it to the text
    // tool.
    if (_document.isTextEditorEnabled() && _tools.text.get() != _inputManager)
        _tools.text->removeTextEditor(*this);
}

void plView::selectTool(int tool) {
    // Choosing a tool commits an open text editor first.
    if (_document.isTextEditorEnabled())
        closeTextEditor();
    plInputManagerProtocol* chosen = _tools.selection.get();
    switch (tool) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        _tools.shape->setShapeType(tool);
        chosen = _tools.shape.get();
        break;
    case 6:
        chosen = _tools.text.get();
        break;
    case 7:
        chosen = _tools.smoothCurve.get();
        break;
    case 8:
        chosen = _tools.sketchPolyline.get();
        break;
    case 9:
        chosen = _tools.zoom.get();
        break;
    default:
        break;
    }
    showToolInToolbar(tool);
    selectInputManager(*chosen);
}

void plView::selectInputManager(plInputManagerProtocol& tool) {
    _document.clearExcludeElementList();
    _inputManager->changingTool();
    _inputManager = &tool;
    invalidateCursorRectsOverlay();
    statusbarSetAttributedStringValue(tool.startStatusBarMessage());
    tool.useInputManager(*this);
    setNeedsDisplayOverlay(true);
}

void plView::reselectTool() {
    plInputManagerProtocol* previous = _inputManager;
    if (_document.keepToolActive() && previous != _tools.text.get()) {
        // Resets the tool through changingTool and useInputManager; the toolbar stays.
        selectInputManager(*_tools.selection);
        selectInputManager(*previous);
        return;
    }
    // Back to the selection tool, keeping the editor the gesture may have opened.
    showToolInToolbar(0); // the selection tool
    selectInputManager(*_tools.selection);
}

void plView::selectGridOrigin() {
    selectInputManager(*_tools.gridOrigin);
}

void plView::drawNewGuide(int orientation, const pf::InputEvent& event) {
    selectInputManager(*_tools.guide);
    _tools.guide->dragNewGuide(orientation, event, *this);
}
