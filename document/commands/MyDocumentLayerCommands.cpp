// The document's layer commands: the current layer, reordering, changing, deleting and adding.
#include "document/MyDocument.h"

#include "canvas/plView.h"

#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/database/plDatabaseManager.h"
#include "model/database/plLayer.h"
#include "model/elements/DeletedSlot.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/Localization.h"
#include "platform/services/SystemBeep.h"

void MyDocument::registerLayerCommands() {
    setActionHandler("addNewLayer:", [this](const pf::UserInterfaceItem&) { addNewLayer(); });
}

// A layer that becomes current is always shown: both changes are one step.
void MyDocument::changeCurrentLayer(uint32_t identifier) {
    const std::shared_ptr<plLayer> layer = _database->layerFromId(identifier);
    if (!layer)
        return;
    _databaseManager->setUndoActionName(pf::localizedString("Current Layer"));
    std::shared_ptr<plLayer> shown = layer->copy();
    shown->setVisible(true);
    _databaseManager->changeLayer(unsigned(_database->layerIndexFromId(identifier)), shown);
    _databaseManager->changeCurrentLayer(identifier);
}

void MyDocument::dragLayerPosition(unsigned position, int to) {
    if (to < 0 || size_t(to) > _database->layers().size())
        return;
    _databaseManager->setUndoActionName(pf::localizedString("Layer Ordering"));
    _databaseManager->dragLayerPosition(position, unsigned(to));
    setSelectedElements({});
    if (_view)
        _view->setNeedsDisplay(true);
}

// A layer just hidden or locked keeps no selected elements.
void MyDocument::changeLayer(unsigned position, const std::shared_ptr<plLayer>& layer) {
    _databaseManager->setUndoActionName(pf::localizedString("Layer Change"));
    _databaseManager->changeLayer(position, layer);
    setSelectedElements({});
}

// The layer's elements go with it (undo brings both back). When it was the current layer, the
// top layer left becomes current in the same step: new elements never land on a layer that
// no longer exists, where nothing would show them.
void MyDocument::removeLayerId(uint32_t identifier) {
    if (_database->layers().size() <= 1) {
        pf::beep();
        return;
    }
    const int position = _database->layerIndexFromId(identifier);
    if (position == pw::NotFound)
        return;
    _databaseManager->setUndoActionName(pf::localizedString("Delete Layer"));
    _databaseManager->removeLayer(unsigned(position));
    const int count = _database->count();
    for (int index = 0; index < count; ++index) {
        const plDatabaseElement& element = *_database->getElement(index);
        if (!pw::isDeletedSlot(element) && element.attribute() &&
            pw::styleLayer(*element.attribute()) == identifier)
            _databaseManager->deleteElement(index);
    }
    if (_database->currentLayer() == identifier)
        _databaseManager->changeCurrentLayer(_database->layers().front()->identifier());
    setSelectedElements({});
    setNeedToUpdateEverything();
}

// Named "New Layer" first; making it current renames the step "Current Layer".
void MyDocument::addNewLayer() {
    _databaseManager->setUndoActionName(pf::localizedString("New Layer"));
    const std::shared_ptr<plLayer> layer = _database->layerWithUniqueName();
    _databaseManager->addNewLayer(layer);
    changeCurrentLayer(layer->identifier());
}
