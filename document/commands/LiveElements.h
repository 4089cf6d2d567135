// LiveElements: which of the database's slots hold an element, among them the selection's.
#pragma once

#include <vector>

class plDatabase;

namespace pw {

// Whether `index` names a slot of the database that holds an element (not a deleted one).
bool isLiveElement(const plDatabase& database, int index);
// The selected indexes whose slots hold an element, in selection order.
std::vector<int> liveSelection(const plDatabase& database);

} // namespace pw
