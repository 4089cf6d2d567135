// kvSnapManager: makes the page's own snap candidates for a point from the document settings.
#pragma once

#include "platform/graphics/Point.h"

#include <memory>
#include <optional>
#include <vector>

class plDocumentProperty;
class plSnapElement;

// The document settings own one and hand it themselves; it reads their snapping switches, page
// size and margins at each call and keeps nothing between calls. Main thread only.
class kvSnapManager {
public:
    using Geometry = std::vector<std::shared_ptr<plSnapElement>>;

    // Without settings.
    kvSnapManager() = default;

    // The settings to read; not owned (they own this manager).
    void setDocumentProperty(const plDocumentProperty* documentProperty) {
        _docProperty = documentProperty;
    }
    const plDocumentProperty* documentProperty() const { return _docProperty; }

    // The page's snap candidates for `point` at `viewScale`: none at all (nullopt) while grid
    // snapping is on, which then replaces geometric snapping; otherwise the candidates, possibly
    // an empty list (and always empty without settings). The page candidates themselves come
    // with the snap candidate classes.
    std::optional<Geometry> snapGenerateGeometry(pf::Point point, float viewScale) const;

private:
    const plDocumentProperty* _docProperty = nullptr;
};
