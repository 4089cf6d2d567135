// The document's tool, zoom, selection and delete commands: forwards to pw::CanvasCommands.
#include "document/MyDocument.h"
#include "document/commands/CanvasCommands.h"

#include "platform/commands/UserInterfaceItem.h"

namespace {

// The tool commands and the canvas's tool numbers they send.
struct ToolCommand {
    // The key under which registerCanvasCommands files the handler; it points at a string literal,
    // which lives as long as the program.
    const char* action;
    int tool;
};

constexpr ToolCommand ToolCommands[] = {
    {"selectTool:", 0},          {"selectToolRect:", 1},        {"selectToolCircle:", 2},
    {"selectToolRoundRect:", 3}, {"selectToolPolygon:", 4},     {"selectToolStar:", 5},
    {"selectToolText:", 6},      {"selectToolSmoothCurve:", 7}, {"selectToolSketchPolyline:", 8},
    {"selectToolZoom:", 9},
};

} // namespace

void MyDocument::registerCanvasCommands() {
    for (const ToolCommand& command : ToolCommands) {
        // Copied out of the table entry so that each handler captures its own number by value:
        // "selectToolStar:" ends up calling selectTool(5).
        const int tool = command.tool;
        setActionHandler(command.action,
                         [this, tool](const pf::UserInterfaceItem&) { selectTool(tool); });
    }
    // Turns a member function without arguments into a handler. The pointer is captured by value
    // because the returned lambda is called long after this function has ended.
    const auto on = [this](void (MyDocument::*command)()) {
        return [this, command](const pf::UserInterfaceItem&) { (this->*command)(); };
    };
    setActionHandler("zoomToFitPage:", on(&MyDocument::zoomToFitPage));
    setActionHandler("zoomToFit:", on(&MyDocument::zoomToFit));
    setActionHandler("zoomActualSize:", on(&MyDocument::zoomActualSize));
    setActionHandler("zoomIn:", on(&MyDocument::zoomIn));
    setActionHandler("zoomOut:", on(&MyDocument::zoomOut));
    setActionHandler("selectAll:", on(&MyDocument::selectAll));
    setActionHandler("deselectAll:", on(&MyDocument::deselectAll));
    setActionHandler("delete:", on(&MyDocument::delete_));
    setActionHandler("showHideRulers:", on(&MyDocument::showHideRulers));
    // Undo and redo go straight to the document's undo manager and don't pass through
    // CanvasCommands.
    setActionHandler("undo:", [this](const pf::UserInterfaceItem&) { undoManager().undo(); });
    setActionHandler("redo:", [this](const pf::UserInterfaceItem&) { undoManager().redo(); });
}

// The CanvasCommands object is built around the document for this one call and destroyed when it
// returns, as in the forwards below. State that must outlast a command therefore can't be kept in
// it.
void MyDocument::selectTool(int tool) {
    pw::CanvasCommands(*this).selectTool(tool);
}
void MyDocument::zoomToFitPage() {
    pw::CanvasCommands(*this).zoomToFitPage();
}
void MyDocument::zoomToFit() {
    pw::CanvasCommands(*this).zoomToFit();
}
void MyDocument::zoomActualSize() {
    pw::CanvasCommands(*this).zoomActualSize();
}
void MyDocument::zoomIn() {
    pw::CanvasCommands(*this).zoomIn();
}
void MyDocument::zoomOut() {
    pw::CanvasCommands(*this).zoomOut();
}
void MyDocument::selectAll() {
    pw::CanvasCommands(*this).selectAll();
}
void MyDocument::deselectAll() {
    pw::CanvasCommands(*this).deselectAll();
}
void MyDocument::delete_() {
    pw::CanvasCommands(*this).delete_();
}
