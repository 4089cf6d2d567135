// CanvasCommands: the canvas's tool chosen, the view zoomed, everything selected or nothing,
// and the selection deleted.
#pragma once

class MyDocument;
class plDatabase;
class plDatabaseManager;

namespace pw {

// Acts on one document, which outlives the command; the command may be made for one call.
// The tool and zoom commands do nothing without a canvas. Main thread only.
class CanvasCommands {
public:
    explicit CanvasCommands(MyDocument& document) : _document(document) {}

    // The canvas's tool number: 0 selection, 1 rectangle ... 9 zoom.
    void selectTool(int tool);
    void zoomToFitPage();
    // The visible elements, or the page when the drawing is empty.
    void zoomToFit();
    void zoomActualSize();
    void zoomIn();
    void zoomOut();
    // Every element on a visible, unlocked layer, layer by layer from the bottom one up.
    void selectAll();
    void deselectAll();
    // The "delete:" command: the selection in one "Delete" step. While a path is open in the
    // node editor it deletes the editor's active point instead (or beeps without one).
    void delete_();

private:
    plDatabase& database() const;
    plDatabaseManager& editLayer() const;

    MyDocument& _document;
};

} // namespace pw
