// BezierPathEditCommit: writing the node editor's working path back to its element.
#pragma once

#include <QString>

class plDatabaseManager;

namespace pw {

// Writes the node editor's working path to the element open in it, as the undo step named
// `actionName` (already localised), and reloads the editor from the written path. Writes nothing
// and answers false when the editor is idle or its element is no longer the one in the slot the
// database marks editable (the drawing changed under it); a path equal to the element's records
// no step but answers true. Main thread only.
bool commitBezierPathEdit(plDatabaseManager& manager, const QString& actionName);

// The document's delete-point command: deletes the node editor's active node as the step
// "Delete Path Point"; without an active node, or when the path cannot lose it, nothing is
// recorded and the system beeps. Answers whether the path changed.
bool deleteActivePathPoint(plDatabaseManager& manager);

// An arrow key while a path is open for node editing: moves the active node (and the secondary
// selection) by (dx, dy) document units as the step "Edit Path". Without an active node nothing
// moves, nothing is recorded and the system beeps. Answers whether a node moved.
bool nudgeActivePathPoint(plDatabaseManager& manager, float dx, float dy);

} // namespace pw
