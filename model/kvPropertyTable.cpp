// Building and searching the property tables of model classes.
#include "model/kvPropertyTable.h"

#include <cassert>

kvPropertyTable::kvPropertyTable(std::initializer_list<kvPropertyEntry> entries) {
    for (const kvPropertyEntry& entry : entries)
        add(entry);
}

kvPropertyTable::kvPropertyTable(const kvPropertyTable& base,
                                 std::initializer_list<kvPropertyEntry> more) {
    for (const kvPropertyEntry& entry : base._entries)
        add(entry);
    for (const kvPropertyEntry& entry : more)
        add(entry);
}

void kvPropertyTable::add(const kvPropertyEntry& entry) {
    assert(!_keys.contains(entry.key) && "a key is listed once");
    _entries.push_back(entry);
    _keys << entry.key;
}

const kvPropertyEntry* kvPropertyTable::find(QStringView key) const {
    // Tables are short (at most a few dozen keys): comparing views costs less than building the
    // hash key.
    for (const kvPropertyEntry& entry : _entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}
