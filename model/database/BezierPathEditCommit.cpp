// BezierPathEditCommit: the node editor's commit through the edit layer.
#include "model/database/BezierPathEditCommit.h"

#include "model/database/plDatabase.h"
#include "model/database/plBezierPathEditor.h"
#include "model/database/plDatabaseManager.h"

#include "platform/services/Localization.h"
#include "platform/services/SystemBeep.h"

namespace pw {

bool commitBezierPathEdit(plDatabaseManager& manager, const QString& actionName) {
    plDatabase* database = manager.database();
    if (!database)
        return false;
    // The index is range-checked before getElement, which throws outside the range. Comparing the
    // pointers then shows whether the slot still holds the very element the editor opened.
    plBezierPathEditor& editor = database->bezierPathEditor();
    const int index = database->bezierPathElement();
    if (!editor.element() || index < 0 || index >= database->count() ||
        database->getElement(index) != editor.element())
        return false;
    manager.setUndoActionName(actionName);
    manager.setElementPath(index, editor.getBezierPath());
    database->updateBezierPathEditorOnSelection();
    return true;
}

namespace {

// Gives null both without a database and with an idle editor, so the commands below need a single
// test.
plBezierPathEditor* openEditor(plDatabaseManager& manager) {
    plDatabase* database = manager.database();
    if (!database || !database->bezierPathEditor().element())
        return nullptr;
    return &database->bezierPathEditor();
}

} // namespace

bool deleteActivePathPoint(plDatabaseManager& manager) {
    plBezierPathEditor* editor = openEditor(manager);
    // Up to here only the editor's working path has lost the node; the drawing changes in the
    // commit below.
    if (!editor || !editor->deleteActivePoint()) {
        pf::beep();
        return false;
    }
    return commitBezierPathEdit(manager, pf::localizedString("Delete Path Point"));
}

bool nudgeActivePathPoint(plDatabaseManager& manager, float dx, float dy) {
    plBezierPathEditor* editor = openEditor(manager);
    if (!editor || !editor->isValidPoint(editor->activePoint())) {
        pf::beep();
        return false;
    }
    const int active = editor->activePoint();
    const pf::Point from = editor->pointAtIndex(active);
    const KVBezierPath before = editor->getBezierPath();
    // The target is absolute and mode 0 sets no handle option. With the active node at (10, 20)
    // and a step of (1, 0) the target is (11, 20), and a secondary node at (40, 5) goes to (41,
    // 5).
    editor->moveSelectedPoints(active, pf::Point(from.x + dx, from.y + dy), 0);
    // A zero step, or one too small to change the stored coordinates, ends here without an undo
    // step and without a beep.
    if (editor->getBezierPath() == before)
        return false;
    return commitBezierPathEdit(manager, pf::localizedString("Edit Path"));
}

} // namespace pw
