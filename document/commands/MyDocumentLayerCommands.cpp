// The document's layer commands: forwards to pw::LayerCommands.
#include "document/MyDocument.h"
#include "document/commands/LayerCommands.h"

#include "platform/commands/UserInterfaceItem.h"

void MyDocument::registerLayerCommands() {
    // The one layer command with an action. The others need an identifier, a position or a layer,
    // which a plain action doesn't carry, so they are called directly.
    setActionHandler("addNewLayer:", [this](const pf::UserInterfaceItem&) { addNewLayer(); });
}

void MyDocument::changeCurrentLayer(uint32_t identifier) {
    pw::LayerCommands(*this).changeCurrentLayer(identifier);
}
// `position` is unsigned but `to` is signed, so a negative target reaches LayerCommands as it is.
void MyDocument::dragLayerPosition(unsigned position, int to) {
    pw::LayerCommands(*this).dragLayerPosition(position, to);
}
void MyDocument::changeLayer(unsigned position, const std::shared_ptr<plLayer>& layer) {
    pw::LayerCommands(*this).changeLayer(position, layer);
}
void MyDocument::removeLayerId(uint32_t identifier) {
    pw::LayerCommands(*this).removeLayerId(identifier);
}
void MyDocument::addNewLayer() {
    pw::LayerCommands(*this).addNewLayer();
}
