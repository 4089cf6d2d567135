// Layer values and their keys.
#include "model/database/plLayer.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

// Holds a layer's name, visibility, identifier and lock, and moves them to and from a keyed
// archive. The setters hand the new value to storeValue under the same key that the property table
// lists, and the decoding constructor goes through those setters too.
const pw::PropertyTable& plLayer::properties() {
    // Built once, on the first call, and shared by all layers.
    static const pw::PropertyTable table{
        pw::property<plLayer>("name", &plLayer::name, &plLayer::setName),
        pw::property<plLayer>("visible", &plLayer::visible, &plLayer::setVisible),
        pw::property<plLayer>("identifier", &plLayer::identifier, &plLayer::setIdentifier),
        pw::property<plLayer>("locked", &plLayer::locked, &plLayer::setLocked),
    };
    return table;
}

void plLayer::setName(const QString& name) {
    storeValue(u"name", _name, name);
}

void plLayer::setVisible(bool visible) {
    storeValue(u"visible", _visible, visible);
}

void plLayer::setIdentifier(uint32_t identifier) {
    storeValue(u"identifier", _identifier, identifier);
}

void plLayer::setLocked(bool locked) {
    storeValue(u"locked", _locked, locked);
}

plLayer::plLayer(pf::KeyedUnarchiver& coder) : Model(coder) {
    setName(coder.decodeStringForKey("Name"));
    setVisible(coder.decodeBoolForKey("Visible"));
    setIdentifier(coder.decodeUInt32ForKey("Identifier"));
    setLocked(coder.decodeBoolForKey("Locked"));
}

void plLayer::encodeWithCoder(pf::KeyedArchiver& coder) const {
    // Archive keys are capitalised, unlike the property keys, and must match those the constructor
    // reads.
    coder.encodeString(_name, "Name");
    coder.encodeBool(_visible, "Visible");
    // A number object, as readers of older archives expect.
    coder.encodeValue(pf::ArchiveValue(_identifier), "Identifier");
    coder.encodeBool(_locked, "Locked");
}
