// Layer values and their keys.
#include "model/plLayer.h"

// Makes a layer's four values reachable by key and wraps each assignment in changeValueForKey. A
// renamed key has to change in both the table and its setter.
const kvPropertyTable& plLayer::properties() {
    static const kvPropertyTable table{
        kvProperty<plLayer>("name", &plLayer::name, &plLayer::setName),
        kvProperty<plLayer>("visible", &plLayer::visible, &plLayer::setVisible),
        kvProperty<plLayer>("identifier", &plLayer::identifier, &plLayer::setIdentifier),
        kvProperty<plLayer>("locked", &plLayer::locked, &plLayer::setLocked),
    };
    return table;
}

void plLayer::setName(const QString& name) {
    changeValueForKey(u"name", [&] { _name = name; });
}

void plLayer::setVisible(bool visible) {
    changeValueForKey(u"visible", [&] { _visible = visible; });
}

// The number is stored as given, with no check here that another layer already uses it.
void plLayer::setIdentifier(uint32_t identifier) {
    changeValueForKey(u"identifier", [&] { _identifier = identifier; });
}

void plLayer::setLocked(bool locked) {
    changeValueForKey(u"locked", [&] { _locked = locked; });
}
