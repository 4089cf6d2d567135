/*
 * Tells occupied database slots from deleted or out-of-range ones, and filters the selection with
 * that test so stale indexes drop out.
 */
#include "document/commands/LiveElements.h"

#include "model/database/plDatabase.h"
#include "model/elements/DeletedSlot.h"

namespace pw {

bool isLiveElement(const plDatabase& database, int index) {
    // The range tests must come first, because the slot is dereferenced.
    return index >= 0 && index < database.count() && !isDeletedSlot(*database.getElement(index));
}

std::vector<int> liveSelection(const plDatabase& database) {
    std::vector<int> live;
    for (int index : database.selectedElements())
        if (isLiveElement(database, index))
            live.push_back(index);
    return live;
}

} // namespace pw
