// The canvas's tool switching by number, by object and after a gesture.
#include "canvas/plView.h"

namespace {

// Toolbar items of the tool families.
const QString SelectItem = QStringLiteral("Select");
const QString ShapesItem = QStringLiteral("Shapes");
const QString TextItem = QStringLiteral("Text");
const QString SketchItem = QStringLiteral("Sketch");
const QString ZoomItem = QStringLiteral("Zoom");

} // namespace

void plView::setToolbarSelection(const QString& item, int shapeMenuIndex, int sketchMenuIndex) {
    _selectedToolbarItem = item;
    if (shapeMenuIndex >= 0)
        _selectedShapeMenuIndex = shapeMenuIndex;
    if (sketchMenuIndex >= 0)
        _selectedSketchMenuIndex = sketchMenuIndex;
    showToolbarSelection();
    Q_EMIT toolbarSelectionChanged();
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
        setToolbarSelection(ShapesItem, tool - 1, -1);
        if (tool >= 3)
            _shapeSelected = tool;
        chosen = _tools.shape.get();
        break;
    case 6:
        setToolbarSelection(TextItem, -1, -1);
        chosen = _tools.text.get();
        break;
    case 7:
        setToolbarSelection(SketchItem, -1, 1);
        _curveSelected = 7;
        chosen = _tools.smoothCurve.get();
        break;
    case 8:
        setToolbarSelection(SketchItem, -1, 0);
        _curveSelected = 8;
        chosen = _tools.sketchPolyline.get();
        break;
    case 9:
        setToolbarSelection(ZoomItem, -1, -1);
        chosen = _tools.zoom.get();
        break;
    default:
        setToolbarSelection(SelectItem, -1, -1);
        break;
    }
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
    setToolbarSelection(SelectItem, -1, -1);
    selectInputManager(*_tools.selection);
}

void plView::selectGridOrigin() {
    selectInputManager(*_tools.gridOrigin);
}

void plView::drawNewGuide(int orientation, const pf::InputEvent& event) {
    selectInputManager(*_tools.guide);
    _tools.guide->dragNewGuide(orientation, event, *this);
}
