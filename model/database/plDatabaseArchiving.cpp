// The element database's archive: writing the live elements, and reading that trusts nothing.
#include "model/database/plDatabase.h"

#include "model/elements/DrawableElement.h"
#include "model/color/KVColorProfile.h"
#include "model/images/kvFilterGenerator.h"
#include "model/database/plBezierPathEditor.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plElementExtra.h"
#include "model/database/plLayer.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/services/Logging.h"

#include <memory_resource>
#include <string>
#include <unordered_set>

namespace {

std::string elementKey(int64_t counter) {
    return "Id" + std::to_string(counter);
}

// Objects already given to a slot. An archive stores an object once however often it is
// referenced, so a forged one can hand one element, style, parameter set or chain to two slots;
// each repeat is replaced by a copy, so that changing one slot never changes another.
class OwnedObjects {
public:
    // True when `object` was met before; records it otherwise.
    bool isRepeated(const void* object) { return !_seen.insert(object).second; }

    // The element itself when it is new, else a copy; then every object it owns is its own.
    std::shared_ptr<plDatabaseElement> own(std::shared_ptr<plDatabaseElement> element) {
        if (isRepeated(element.get())) {
            element = element->copy();
            isRepeated(element.get());
        }
        if (isRepeated(element->attribute().get())) {
            element->setAttribute(element->attribute());
            isRepeated(element->attribute().get());
        }
        if (isRepeated(element->elementExtra().get())) {
            element->setElementExtra(element->elementExtra());
            isRepeated(element->elementExtra().get());
        }
        if (chainIsRepeated(*element->filterGenerator())) {
            element->setFilterGenerator(element->filterGenerator());
            chainIsRepeated(*element->filterGenerator());
        }
        return element;
    }

private:
    // Records the chain and all its entries; true when any of them was met before.
    bool chainIsRepeated(const kvFilterGenerator& chain) {
        bool repeated = isRepeated(&chain);
        for (const std::shared_ptr<KvFilter>& entry : chain.filterChain())
            repeated = isRepeated(entry.get()) || repeated;
        return repeated;
    }

    // Tens of thousands of objects for a large drawing: their nodes come from one buffer that
    // is released at once, rather than one allocation each.
    std::pmr::monotonic_buffer_resource _nodes;
    std::pmr::unordered_set<const void*> _seen{&_nodes};
};

} // namespace

void plDatabase::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeArray(_layers, "Layers");
    coder.encodeInt32(int32_t(_currentLayer), "CurrentLayer");
    int64_t written = 0;
    for (const ElementPointer& element : _database) {
        if (isDeletedSlot(*element))
            continue;
        coder.encodeObject(element, elementKey(written));
        ++written;
    }
    coder.encodeInt32(int32_t(written), "DatabaseCount");
}

plDatabase::plDatabase(pf::KeyedUnarchiver& coder)
    : _colorProfile(KVColorProfile::profileGenericRGB()),
      _bezierPathEditor(std::make_unique<plBezierPathEditor>(*this)),
      _textOnPathEditor(plTextOnPathEditor::editorWithDatabase(*this)) {
    decodeLayers(coder);
    decodeElements(coder);
    ensureSoundLayers();
}

void plDatabase::decodeLayers(pf::KeyedUnarchiver& coder) {
    std::unordered_set<const plLayer*> seen;
    for (LayerPointer layer : coder.decodeArrayOfClass<plLayer>("Layers")) {
        if (!seen.insert(layer.get()).second)
            layer = layer->copy();
        _layers.push_back(std::move(layer));
    }
    _currentLayer = uint32_t(coder.decodeInt32ForKey("CurrentLayer"));
}

// Every element key up to the count must be there: a drawing with a hole would renumber the
// elements after it. Empty slots and groups without a drawable member draw nothing, cannot be
// picked, and break selecting and ungrouping: they are left out (and logged), the rest opens.
void plDatabase::decodeElements(pf::KeyedUnarchiver& coder) {
    const int32_t count = coder.decodeCountForKey("DatabaseCount");
    OwnedObjects owned;
    pw::DroppedParts dropped;
    _database.reserve(size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        const std::string key = elementKey(k);
        std::shared_ptr<plDatabaseElement> element =
            coder.decodeObjectOfClass<plDatabaseElement>(key);
        if (!element)
            coder.failWithError(key, "the element is missing");
        if (std::shared_ptr<plDatabaseElement> kept = pw::drawablePart(element, dropped))
            appendDbElement(owned.own(std::move(kept)));
    }
    if (dropped.any())
        pf::logMessage(QStringLiteral("%1 empty group(s) and %2 empty slot(s) were dropped")
                           .arg(dropped.emptyGroups)
                           .arg(dropped.emptySlots));
}

// A drawing without a layer could show nothing and take no new element; two layers with one
// identifier would share their elements; a current layer that does not exist would take new
// elements out of sight. The first of two layers with one identifier keeps it (it is the one
// the element queries find), the second gets a fresh one.
void plDatabase::ensureSoundLayers() {
    uint32_t largest = 0;
    for (const LayerPointer& layer : _layers)
        largest = std::max(largest, layer->identifier());
    _nextLayerIdentifier = largest + 1; // wraps to 0 at the largest identifier: then reused
    std::unordered_set<uint32_t> identifiers;
    for (const LayerPointer& layer : _layers) {
        if (identifiers.insert(layer->identifier()).second)
            continue;
        layer->setIdentifier(freshLayerIdentifier());
        identifiers.insert(layer->identifier());
    }
    if (_layers.empty()) {
        // The layer every new style and every deleted slot names, as in a new database.
        _nextLayerIdentifier = 0;
        _layers.push_back(layerWithUniqueName());
    }
    if (!layerFromId(_currentLayer))
        _currentLayer = _layers.front()->identifier();
    if (layerFromId(_nextLayerIdentifier))
        _nextLayerIdentifier = smallestUnusedLayerIdentifier();
}
