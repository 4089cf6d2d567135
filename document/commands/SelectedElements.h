// SelectedElements: which selected slots hold an element, and one change given to the style of
// every selected element.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class plAttribute;
class plDatabase;
class plDatabaseManager;

namespace pw {

// Whether `index` names a slot of the database that holds an element (not a deleted one).
bool isLiveElement(const plDatabase& database, int index);
// The selected indexes whose slots hold an element, in selection order.
std::vector<int> liveSelection(const plDatabase& database);

// Runs `change` on a copy of each selected element's style, in selection order; a true answer
// gives the element the changed copy through the edit layer, in a step named `actionName`.
void changeSelectedStyles(plDatabase& database, plDatabaseManager& editLayer,
                          const QString& actionName,
                          const std::function<bool(plAttribute&)>& change);

} // namespace pw
