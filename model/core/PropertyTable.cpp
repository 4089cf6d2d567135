// Building and searching the property tables of model classes.
#include "model/core/PropertyTable.h"

#include <cassert>

namespace pw {

PropertyTable::PropertyTable(std::initializer_list<PropertyEntry> entries) {
    for (const PropertyEntry& entry : entries)
        add(entry);
}

PropertyTable::PropertyTable(const PropertyTable& base,
                                 std::initializer_list<PropertyEntry> more) {
    for (const PropertyEntry& entry : base._entries)
        add(entry);
    for (const PropertyEntry& entry : more)
        add(entry);
}

void PropertyTable::add(const PropertyEntry& entry) {
    assert(!_keys.contains(entry.key) && "a key is listed once");
    _entries.push_back(entry);
    _keys << entry.key;
}

const PropertyEntry* PropertyTable::find(QStringView key) const {
    // Tables are short (at most a few dozen keys): comparing views costs less than building the
    // hash key.
    for (const PropertyEntry& entry : _entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

} // namespace pw
