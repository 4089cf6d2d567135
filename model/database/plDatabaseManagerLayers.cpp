// The edit layer: the layer list and the guides.
#include "model/database/plDatabaseManager.h"

#include "model/database/plDatabase.h"
#include "model/services/CanvasServices.h"
#include "model/services/EditDocumentServices.h"
#include "model/settings/kvGuide.h"
#include "model/settings/plDocumentProperty.h"
#include "model/database/plLayer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Edits the document's layer list and its guides so that the changes can be undone. A typical edit
// checks its arguments, stops through nothingToDo when the values would not change, registers a
// closure that calls back into the manager with the old state, and then changes the document.
// Since those closures call the same kind of registering method, running one records the opposite
// step. replaceLayerList registers nothing itself, so its callers must register first, while the
// old list is still there to copy.
bool sameLayerValues(const plLayer& a, const plLayer& b) {
    // A value left out here would make an edit of it alone count as no change, and
    // replaceLayerList would keep the old layer.
    return a.name() == b.name() && a.visible() == b.visible() &&
           a.identifier() == b.identifier() && a.locked() == b.locked();
}

bool sameLayerLists(const std::vector<std::shared_ptr<plLayer>>& a,
                    const std::vector<std::shared_ptr<plLayer>>& b) {
    // Order and length both count: the four-iterator form returns false for lists of different
    // sizes. Null entries would be dereferenced, so callers check for them first.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return sameLayerValues(*x, *y); });
}

} // namespace

// --- Layers. ---

// Copies, not the layer objects: the list may change them in place later.
std::vector<plDatabaseManager::LayerPointer> plDatabaseManager::layerCopies() const {
    std::vector<LayerPointer> copies;
    for (const LayerPointer& layer : _database->layers())
        copies.push_back(layer->copy());
    return copies;
}

// The end is exclusive. Callers pass the list size to name an existing layer and the size plus one
// to name an insertion point, so with three layers an insertion accepts 0 to 3.
void plDatabaseManager::checkLayerPosition(unsigned position, unsigned end) const {
    if (position >= end)
        throw std::out_of_range("plDatabaseManager: no layer position " +
                                std::to_string(position));
}

void plDatabaseManager::changeCurrentLayer(uint32_t identifier) {
    // Not checked against the list: removing the current layer leaves it naming no layer, and
    // undo must be able to name it again.
    plDatabase& database = _document.database();
    const uint32_t before = database.currentLayer();
    if (nothingToDo(before == identifier))
        return;
    registerUndo([before](plDatabaseManager& manager) { manager.changeCurrentLayer(before); });
    setCurrentSelection();
    database.setCurrentLayer(identifier);
}

// `to` counts positions in the list before the move: moving down, the layer is inserted at `to`
// while it is still in place, then removed.
void plDatabaseManager::dragLayerPosition(unsigned from, unsigned to) {
    const unsigned count = unsigned(db().layers().size());
    // Without this return, count - 1 would wrap around for an empty list and the clamp below would
    // let any index through.
    if (count == 0)
        return;
    // Too large a source means the last layer, while a destination past the end throws.
    from = std::min(from, count - 1);
    checkLayerPosition(to, count + 1);
    if (nothingToDo(to == from || to == from + 1))
        return; // the list would come out as it is
    std::vector<LayerPointer> layers = db().layers();
    LayerPointer moved = layers[from]->copy();
    registerUndo([before = layerCopies()](plDatabaseManager& manager) {
        manager.restoreLayerArray(before);
    });
    setCurrentSelection();
    // With A B C D, moving 3 to 1 erases D first and gives A D B C. Moving 0 to 3 inserts first,
    // giving A B C A D, and then erases index 0, leaving B C A D.
    if (from >= to) {
        layers.erase(layers.begin() + from);
        layers.insert(layers.begin() + to, std::move(moved));
    } else {
        layers.insert(layers.begin() + to, std::move(moved));
        layers.erase(layers.begin() + from);
    }
    replaceLayerList(layers);
    redisplay();
}

void plDatabaseManager::changeLayer(unsigned position, const LayerPointer& layer) {
    if (!layer)
        throw std::invalid_argument("changeLayer: no layer given");
    checkLayerPosition(position, unsigned(db().layers().size()));
    const plLayer& old = *db().layers()[position];
    if (nothingToDo(sameLayerValues(old, *layer)))
        return;
    // The old values are copied before the replacement below, since the closure runs long after
    // this reference has gone.
    registerUndo([position, before = LayerPointer(old.copy())](plDatabaseManager& manager) {
        manager.changeLayer(position, before);
    });
    setCurrentSelection();
    _document.layers().replace(int(position), layer->copy());
    update();
}

void plDatabaseManager::removeLayer(unsigned position) {
    checkLayerPosition(position, unsigned(db().layers().size()));
    // The whole list is kept rather than the one layer, so undo goes through restoreLayerArray.
    registerUndo([before = layerCopies()](plDatabaseManager& manager) {
        manager.restoreLayerArray(before);
    });
    _document.layers().remove(int(position));
}

// Registers the list it replaces, so that undoing a removal or a move can be redone.
void plDatabaseManager::restoreLayerArray(const std::vector<LayerPointer>& layers) {
    // Checked before anything is registered or compared, because sameLayerLists dereferences every
    // pointer it reaches.
    for (const LayerPointer& layer : layers)
        if (!layer)
            throw std::invalid_argument("restoreLayerArray: no layer given");
    if (nothingToDo(sameLayerLists(db().layers(), layers)))
        return;
    registerUndo([before = layerCopies()](plDatabaseManager& manager) {
        manager.restoreLayerArray(before);
    });
    replaceLayerList(layers);
    redisplay();
}

// Replaces only the stretch that differs, leaving equal layers at both ends in place. Going from A
// B C D to B C A D, head is 0 and tail is 1, so three entries are replaced and D stays.
void plDatabaseManager::replaceLayerList(const std::vector<LayerPointer>& layers) {
    const std::vector<LayerPointer>& current = db().layers();
    const size_t shorter = std::min(current.size(), layers.size());
    size_t head = 0;
    while (head < shorter && sameLayerValues(*current[head], *layers[head]))
        ++head;
    size_t tail = 0;
    // The limit keeps the tail from overlapping the head. From A A to A, head is 1 and no tail may
    // be counted, so exactly one entry is removed.
    while (tail < shorter - head &&
           sameLayerValues(*current[current.size() - 1 - tail], *layers[layers.size() - 1 - tail]))
        ++tail;
    std::vector<LayerPointer> middle;
    for (size_t i = head; i < layers.size() - tail; ++i)
        middle.push_back(layers[i]->copy());
    _document.layers().replaceRange(int(head), int(current.size() - tail - head),
                                    std::move(middle));
}

void plDatabaseManager::addNewLayer(const LayerPointer& layer, unsigned position) {
    if (!layer)
        throw std::invalid_argument("addNewLayer: no layer given");
    // One past the last layer is allowed, which appends.
    checkLayerPosition(position, unsigned(db().layers().size()) + 1);
    registerUndo([position](plDatabaseManager& manager) { manager.removeLayer(position); });
    setCurrentSelection();
    _document.layers().insert(int(position), layer);
}

// --- Guides. ---

kvGuide& plDatabaseManager::guideAt(int index) {
    const plDocumentProperty::Guides& guides = _document.documentProperty().guideDatabase();
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || size_t(index) >= guides.size())
        throw std::out_of_range("plDatabaseManager: no guide at index " + std::to_string(index));
    return *guides[size_t(index)];
}

void plDatabaseManager::replaceGuide(const GuidePointer& guide, int index) {
    if (!guide)
        throw std::invalid_argument("replaceGuide: no guide given");
    const kvGuide& old = guideAt(index);
    if (nothingToDo(old.line() == guide->line() && old.isValid() == guide->isValid()))
        return;
    registerUndo([index, before = old.copy()](plDatabaseManager& manager) {
        manager.replaceGuide(before, index);
    });
    _document.documentProperty().mutableGuideDatabase().replace(index, guide->copy());
    redisplay();
}

// The guide stays in the list with its flag cleared, so the indexes held by registered undo
// closures still name the same guides.
void plDatabaseManager::deleteGuide(int index) {
    setGuide(index, false);
}

void plDatabaseManager::addGuide(const GuidePointer& guide) {
    if (!guide)
        throw std::invalid_argument("addGuide: no guide given");
    plDocumentProperty& settings = _document.documentProperty();
    // The size before the append is the index the new guide gets.
    const int index = int(settings.guideDatabase().size());
    settings.mutableGuideDatabase().append(guide->copy());
    // Registers an undo step of its own if guides were hidden.
    setShowGuide(true);
    registerUndo([index](plDatabaseManager& manager) { manager.setGuide(index, false); });
    redisplay();
}

// Registers the flag it replaces, so undo and redo hold whatever the guide had.
void plDatabaseManager::setGuide(int index, bool valid) {
    kvGuide& guide = guideAt(index);
    const bool before = guide.isValid();
    if (nothingToDo(before == valid))
        return;
    registerUndo([index, before](plDatabaseManager& manager) { manager.setGuide(index, before); });
    guide.setValid(valid);
    redisplay();
}

void plDatabaseManager::setShowGuide(bool show) {
    plDocumentProperty& settings = _document.documentProperty();
    const bool before = settings.showGuide();
    if (nothingToDo(before == show))
        return;
    registerUndo([before](plDatabaseManager& manager) { manager.setShowGuide(before); });
    settings.setShowGuide(show);
}
