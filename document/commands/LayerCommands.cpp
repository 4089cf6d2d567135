// The layer commands: the current layer, reordering, changing, deleting and adding.
#include "document/commands/LayerCommands.h"

#include "document/MyDocument.h"

#include "canvas/plView.h"

#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/database/plLayer.h"
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"

#include "platform/services/Localization.h"
#include "platform/services/SystemBeep.h"

namespace pw {

plDatabase& LayerCommands::database() const {
    return _document.database();
}

plDatabaseManager& LayerCommands::editLayer() const {
    return _document.serverDispatcher();
}

// A layer that becomes current is always shown: both changes are one step.
void LayerCommands::changeCurrentLayer(uint32_t identifier) {
    const std::shared_ptr<plLayer> layer = database().layerFromId(identifier);
    if (!layer)
        return;
    editLayer().setUndoActionName(pf::localizedString("Current Layer"));
    std::shared_ptr<plLayer> shown = layer->copy();
    shown->setVisible(true);
    editLayer().changeLayer(unsigned(database().layerIndexFromId(identifier)), shown);
    editLayer().changeCurrentLayer(identifier);
}

void LayerCommands::dragLayerPosition(unsigned position, int to) {
    if (to < 0 || size_t(to) > database().layers().size())
        return;
    editLayer().setUndoActionName(pf::localizedString("Layer Ordering"));
    editLayer().dragLayerPosition(position, unsigned(to));
    _document.setSelectedElements({});
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
}

// A layer just hidden or locked keeps no selected elements.
void LayerCommands::changeLayer(unsigned position, const std::shared_ptr<plLayer>& layer) {
    editLayer().setUndoActionName(pf::localizedString("Layer Change"));
    editLayer().changeLayer(position, layer);
    _document.setSelectedElements({});
}

// The layer's elements go with it (undo brings both back). When it was the current layer, the
// top layer left becomes current in the same step: new elements never land on a layer that
// no longer exists, where nothing would show them.
void LayerCommands::removeLayerId(uint32_t identifier) {
    if (database().layers().size() <= 1) {
        pf::beep();
        return;
    }
    const int position = database().layerIndexFromId(identifier);
    if (position == pw::NotFound)
        return;
    editLayer().setUndoActionName(pf::localizedString("Delete Layer"));
    editLayer().removeLayer(unsigned(position));
    const int count = database().count();
    for (int index = 0; index < count; ++index) {
        const plDatabaseElement& element = *database().getElement(index);
        if (!pw::isDeletedSlot(element) && element.attribute() &&
            pw::styleLayer(*element.attribute()) == identifier)
            editLayer().deleteElement(index);
    }
    if (database().currentLayer() == identifier)
        editLayer().changeCurrentLayer(database().layers().front()->identifier());
    _document.setSelectedElements({});
    _document.setNeedToUpdateEverything();
}

// Named "New Layer" first; making it current renames the step "Current Layer".
void LayerCommands::addNewLayer() {
    editLayer().setUndoActionName(pf::localizedString("New Layer"));
    const std::shared_ptr<plLayer> layer = database().layerWithUniqueName();
    editLayer().addNewLayer(layer);
    changeCurrentLayer(layer->identifier());
}

} // namespace pw
