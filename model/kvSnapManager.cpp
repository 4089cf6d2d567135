// The page's snap candidates.
#include "model/kvSnapManager.h"

#include "model/plDocumentProperty.h"

std::optional<kvSnapManager::Geometry> kvSnapManager::snapGenerateGeometry(pf::Point, float) const {
    // Null settings are tested first, so they count as grid snapping off, not on.
    if (_docProperty && _docProperty->snapToGrid())
        return std::nullopt;
    return Geometry();
}
