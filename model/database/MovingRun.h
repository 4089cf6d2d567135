// MovingRun: the elements a drag moves and the run they make in drawing order (DrawnPart), which
// the canvas keeps while the drag lasts and hands to each drawing of a part.
#pragma once

#include "model/database/DrawnPart.h"

#include <algorithm>
#include <vector>

namespace pw {

struct MovingRun {
    int first = 0;           // the slot of the run's first element drawn
    int last = 0;            // the slot of its last one
    std::vector<int> moving; // the slots of the moving elements, sorted
    KeptParts kept = KeptParts::Under;

    // Whether the element at `index` is one of the moving ones: its changes leave the parts
    // under and over the run as they were.
    bool contains(int index) const {
        return std::binary_search(moving.begin(), moving.end(), index);
    }
};

} // namespace pw
