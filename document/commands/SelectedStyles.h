// SelectedStyles: one change given to the style of every selected element.
#pragma once

#include <QString>

#include <functional>

class plAttribute;
class plDatabase;
class plDatabaseManager;

namespace pw {

// Runs `change` on a copy of each selected element's style, in selection order; a true answer
// gives the element the changed copy through the edit layer, in a step named `actionName`.
void changeSelectedStyles(plDatabase& database, plDatabaseManager& editLayer,
                          const QString& actionName,
                          const std::function<bool(plAttribute&)>& change);

} // namespace pw
