/*
 * Offers a copy of each selected element's style to the caller's function and hands the accepted
 * copies to the edit layer.
 */
#include "document/commands/SelectedStyles.h"

#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/plAttribute.h"

#include <vector>

namespace pw {

void changeSelectedStyles(plDatabase& database, plDatabaseManager& editLayer,
                          const QString& actionName,
                          const std::function<bool(plAttribute&)>& change) {
    // The list is copied first, so changes to the selection during the edits cannot disturb the
    // loop.
    for (int index : std::vector<int>(database.selectedElements())) {
        std::shared_ptr<plAttribute> style = database.getElement(index)->attribute()->copy();
        if (!change(*style))
            continue;
        editLayer.setUndoActionName(actionName);
        editLayer.changeAttribute(index, style);
    }
}

} // namespace pw
