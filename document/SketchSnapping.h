// SketchSnapping: where the next node of a sketch lands, with the hints that explain it.
#pragma once

#include "model/settings/kvSnapManager.h"

#include "platform/graphics/Point.h"

class plDatabase;
class plDocumentProperty;

namespace pw {

// `to` pulled to the document's candidates (as DocumentSnapping), to the 45-degree line through
// `from` while Shift is in `modifier`, and to `start` (labelled "close") when `to` is within the
// gravity field of it and `from` is not. Answers the hints of the chosen candidate; `to` is
// moved in place. Main thread only.
kvSnapManager::Hints snapSketchFromPoint(const plDatabase& database,
                                         const plDocumentProperty& settings, pf::Point from,
                                         pf::Point& to, pf::Point start, unsigned modifier);

} // namespace pw
