// The canvas commands: tool choice, zooms, selecting everything or nothing, deleting.
#include "document/commands/CanvasCommands.h"

#include "document/MyDocument.h"

#include "canvas/plView.h"

#include "model/database/BezierPathEditCommit.h"
#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/database/plLayer.h"
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseElement.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/StyleAccess.h"

#include "platform/services/Localization.h"

namespace pw {

plDatabase& CanvasCommands::database() const {
    return _document.database();
}

plDatabaseManager& CanvasCommands::editLayer() const {
    return _document.serverDispatcher();
}

// --- Tools ---

void CanvasCommands::selectTool(int tool) {
    if (_document.hasView())
        _document.view().selectTool(tool);
}

// --- Zoom ---

void CanvasCommands::zoomToFitPage() {
    if (_document.hasView())
        _document.view().zoomArea(
            pf::Rect(pf::Point(0.0f, 0.0f), _document.documentProperty().documentSize()));
}

void CanvasCommands::zoomToFit() {
    const pf::Rect area = database().visibleBounds();
    // An empty drawing has no area of its own; an area with one side 0 (a line) still has one.
    if (area.size.width == 0.0f && area.size.height == 0.0f) {
        zoomToFitPage();
        return;
    }
    if (_document.hasView())
        _document.view().zoomArea(area);
}

void CanvasCommands::zoomActualSize() {
    if (_document.hasView())
        _document.view().zoomActualSize();
}

void CanvasCommands::zoomIn() {
    if (_document.hasView())
        _document.view().zoomIn();
}

void CanvasCommands::zoomOut() {
    if (_document.hasView())
        _document.view().zoomOut();
}

// --- Selection ---

void CanvasCommands::deselectAll() {
    editLayer().setUndoActionName(pf::localizedString("Deselect All"));
    _document.setSelectedElements({});
    _document.setNeedToUpdateEverything();
}

// Grouped by layer from the bottom layer up, in index order within each; hidden and locked
// layers and deleted slots are left out.
void CanvasCommands::selectAll() {
    editLayer().setUndoActionName(pf::localizedString("Select All"));
    const int count = database().count();
    const std::vector<std::shared_ptr<plLayer>>& layers = database().layers();
    std::vector<int> selection;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (!(*layer)->visible() || (*layer)->locked())
            continue;
        for (int index = 0; index < count; ++index) {
            const plDatabaseElement& element = *database().getElement(index);
            if (pw::isDeletedSlot(element) || !element.attribute() ||
                pw::styleLayer(*element.attribute()) != (*layer)->identifier())
                continue;
            selection.push_back(index);
        }
    }
    _document.setSelectedElements(selection);
}

// --- Delete ---

void CanvasCommands::delete_() {
    if (database().bezierPathElement() != pw::NotFound) {
        pw::deleteActivePathPoint(editLayer());
        return;
    }
    editLayer().setUndoActionName(pf::localizedString("Delete"));
    // From the highest index down, and from a copy: each deletion records the selection.
    for (int index : database().sortedSelectedElementsFromLastToFirst())
        editLayer().deleteElement(index);
    _document.setSelectedElements({});
}

} // namespace pw
