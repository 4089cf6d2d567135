// LayerCommands: the current layer chosen, layers reordered, changed, deleted and added.
#pragma once

#include <cstdint>
#include <memory>

class MyDocument;
class plDatabase;
class plDatabaseManager;
class plLayer;

namespace pw {

// Acts on one document, which outlives the command; the command may be made for one call.
// Every change goes through the document's edit layer as one named step. Main thread only.
class LayerCommands {
public:
    explicit LayerCommands(MyDocument& document) : _document(document) {}

    // Makes the layer current, and visible, in one "Current Layer" step.
    void changeCurrentLayer(uint32_t identifier);
    void dragLayerPosition(unsigned position, int to);
    void changeLayer(unsigned position, const std::shared_ptr<plLayer>& layer);
    // Deletes the layer and its elements in one step; beeps instead for the last layer.
    void removeLayerId(uint32_t identifier);
    void addNewLayer();

private:
    plDatabase& database() const;
    plDatabaseManager& editLayer() const;

    MyDocument& _document;
};

} // namespace pw
