// Edits of the inspector's objects, given to the selection.
#include "document/InspectorEditsObserver.h"

#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plElementExtra.h"
#include "model/images/kvFilterGenerator.h"

void MyDocument::InspectorEditsObserver::observeValueForKeyPath(QStringView, pw::Observable& object,
                                                                const pw::Change&, void*) {
    // A copy of the indices, so the list stays as it is while the edit below changes the drawing.
    const std::vector<int> selection = _document._database->selectedElements();
    // The sender is recognised by its address, not by the key path. With no element or several
    // selected, a shape parameter edit stops here. The element receives a copy, so it does not
    // share the inspector's object.
    if (&object == _document._elementExtra.get()) {
        if (selection.size() == 1)
            _document._databaseManager->changeElementExtra(selection.front(),
                                                           _document._elementExtra->copy());
        return;
    }
    if (&object == _document._filterGenerator.get())
        _document.updatedCurrentFilter(*_document._filterGenerator);
}
