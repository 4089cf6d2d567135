// The document's tool, zoom, selection and delete commands.
#include "document/MyDocument.h"

#include "canvas/plView.h"

#include "model/database/BezierPathEditCommit.h"
#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/plDocumentProperty.h"
#include "model/database/plLayer.h"
#include "model/elements/DeletedSlot.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/Localization.h"
#include "platform/services/SystemBeep.h"

namespace {

// The tool commands and the canvas's tool numbers they send.
struct ToolCommand {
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
        const int tool = command.tool;
        setActionHandler(command.action,
                         [this, tool](const pf::UserInterfaceItem&) { selectTool(tool); });
    }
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
    setActionHandler("undo:", [this](const pf::UserInterfaceItem&) { undoManager().undo(); });
    setActionHandler("redo:", [this](const pf::UserInterfaceItem&) { undoManager().redo(); });
}

// --- Tools ---

void MyDocument::selectTool(int tool) {
    if (_view)
        _view->selectTool(tool);
}

// --- Zoom ---

void MyDocument::zoomToFitPage() {
    if (_view)
        _view->zoomArea(pf::Rect(pf::Point(0.0f, 0.0f), _documentProperty->documentSize()));
}

void MyDocument::zoomToFit() {
    const pf::Rect area = _database->visibleBounds();
    // An empty drawing has no area of its own; an area with one side 0 (a line) still has one.
    if (area.size.width == 0.0f && area.size.height == 0.0f) {
        zoomToFitPage();
        return;
    }
    if (_view)
        _view->zoomArea(area);
}

void MyDocument::zoomActualSize() {
    if (_view)
        _view->zoomActualSize();
}

void MyDocument::zoomIn() {
    if (_view)
        _view->zoomIn();
}

void MyDocument::zoomOut() {
    if (_view)
        _view->zoomOut();
}

// --- Selection ---

void MyDocument::deselectAll() {
    _databaseManager->setUndoActionName(pf::localizedString("Deselect All"));
    setSelectedElements({});
    setNeedToUpdateEverything();
}

// Grouped by layer from the bottom layer up, in index order within each; hidden and locked
// layers and deleted slots are left out.
void MyDocument::selectAll() {
    _databaseManager->setUndoActionName(pf::localizedString("Select All"));
    const int count = _database->count();
    const std::vector<std::shared_ptr<plLayer>>& layers = _database->layers();
    std::vector<int> selection;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (!(*layer)->visible() || (*layer)->locked())
            continue;
        for (int index = 0; index < count; ++index) {
            const plDatabaseElement& element = *_database->getElement(index);
            if (pw::isDeletedSlot(element) || !element.attribute() ||
                pw::styleLayer(*element.attribute()) != (*layer)->identifier())
                continue;
            selection.push_back(index);
        }
    }
    setSelectedElements(selection);
}

// --- Delete ---

void MyDocument::delete_() {
    if (_database->bezierPathElement() != pw::NotFound) {
        pw::deleteActivePathPoint(*_databaseManager);
        return;
    }
    _databaseManager->setUndoActionName(pf::localizedString("Delete"));
    // From the highest index down, and from a copy: each deletion records the selection.
    for (int index : _database->sortedSelectedElementsFromLastToFirst())
        _databaseManager->deleteElement(index);
    setSelectedElements({});
}
