#include "document/commands/SelectedElements.h"

#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"

namespace pw {

bool isLiveElement(const plDatabase& database, int index) {
    return index >= 0 && index < database.count() && !isDeletedSlot(*database.getElement(index));
}

std::vector<int> liveSelection(const plDatabase& database) {
    std::vector<int> live;
    for (int index : database.selectedElements())
        if (isLiveElement(database, index))
            live.push_back(index);
    return live;
}

void changeSelectedStyles(plDatabase& database, plDatabaseManager& editLayer,
                          const QString& actionName,
                          const std::function<bool(plAttribute&)>& change) {
    for (int index : std::vector<int>(database.selectedElements())) {
        std::shared_ptr<plAttribute> style =
            pw::copyOfStyle(*database.getElement(index)->attribute());
        if (!change(*style))
            continue;
        editLayer.setUndoActionName(actionName);
        editLayer.changeAttribute(index, style);
    }
}

} // namespace pw
