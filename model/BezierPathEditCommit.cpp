// BezierPathEditCommit: the node editor's commit through the edit layer.
#include "model/BezierPathEditCommit.h"

#include "model/plBezierPathEditor.h"
#include "model/plDatabaseManager.h"

namespace pw {

// Hands the node editor's path to the manager once the open element and its index are found to
// match still.
bool commitBezierPathEdit(plDatabaseManager& manager, const QString& actionName) {
    plDatabase* database = manager.database();
    if (!database)
        return false;
    plBezierPathEditor& editor = database->bezierPathEditor();
    const int index = database->bezierPathElement();
    // The range is tested before getElement is called; an index equal to count() is already
    // outside.
    if (!editor.element() || index < 0 || unsigned(index) >= database->count() ||
        database->getElement(unsigned(index)) != editor.element())
        return false;
    manager.setUndoActionName(actionName);
    manager.setElementPath(unsigned(index), editor.getBezierPath());
    database->updateBezierPathEditorOnSelection();
    return true;
}

} // namespace pw
