/*
 * Narrows the selection to slots that still hold an element, and offers copies of the selected
 * elements' styles to a caller's function, passing on only those it accepts.
 */
#include "document/commands/SelectedElements.h"

#include "model/database/DrawingAccess.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"

namespace pw {

// The range test comes first, so the lookup never sees a bad index: with 3 slots, index 3 is
// refused before it.
bool isLiveElement(const plDatabase& database, int index) {
    return index >= 0 && index < elementCount(database) &&
           !isDeletedSlot(*elementAt(database, index));
}

std::vector<int> liveSelection(const plDatabase& database) {
    std::vector<int> live;
    for (int index : selectedIndexes(database))
        if (isLiveElement(database, index))
            live.push_back(index);
    return live;
}

void changeSelectedStyles(plDatabase& database, plDatabaseManager& editLayer,
                          const QString& actionName,
                          const std::function<bool(plAttribute&)>& change) {
    // Walks a copy of the selection, so the loop stays valid if an edit alters the list.
    for (int index : std::vector<int>(selectedIndexes(database))) {
        std::shared_ptr<plAttribute> style =
            pw::copyOfStyle(*elementAt(database, index)->attribute());
        if (!change(*style))
            continue;
        editLayer.setUndoActionName(actionName);
        editLayer.changeAttribute(index, style);
    }
}

} // namespace pw
