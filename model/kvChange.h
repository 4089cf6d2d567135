// kvChange: what an observer is told about one change of an observed key.
#pragma once

#include "model/kvValue.h"

#include <vector>

// The kinds of change, numbered as the platform's change notices number them.
enum class kvChangeKind : int {
    Setting = 1,     // the key got a new value
    Insertion = 2,   // elements were inserted into the key's list
    Removal = 3,     // elements were removed from it
    Replacement = 4, // elements of it were replaced
};

// Observing options: which values a change notice carries.
enum kvObservingOptions : unsigned {
    kvObservingOptionNew = 0x01,
    kvObservingOptionOld = 0x02,
};

struct kvChange {
    kvChangeKind kind = kvChangeKind::Setting;
    // Present only when the observer asked for them (otherwise none). For a list change these
    // hold a kvValueList of the inserted/replacing (new) or removed/replaced (old) elements.
    kvValue newValue;
    kvValue oldValue;
    // Positions in the list, ascending; empty for a Setting.
    std::vector<int> indexes;
};
