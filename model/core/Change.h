// Change: what an observer is told about one change of an observed key.
#pragma once

#include "model/core/Value.h"

#include <vector>

namespace pw {

// The kinds of change, numbered as the platform's change notices number them.
enum class ChangeKind : int {
    Setting = 1,     // the key got a new value
    Insertion = 2,   // elements were inserted into the key's list
    Removal = 3,     // elements were removed from it
    Replacement = 4, // elements of it were replaced
};

// Observing options: which values a change notice carries.
enum ObservingOptions : unsigned {
    ObservingOptionNew = 0x01,
    ObservingOptionOld = 0x02,
};

struct Change {
    ChangeKind kind = ChangeKind::Setting;
    // Present only when the observer asked for them (otherwise none). For a list change these
    // hold a ValueList of the inserted/replacing (new) or removed/replaced (old) elements.
    Value newValue;
    Value oldValue;
    // Positions in the list, ascending; empty for a Setting.
    std::vector<int> indexes;
};

} // namespace pw
