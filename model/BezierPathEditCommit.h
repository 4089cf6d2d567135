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

} // namespace pw
