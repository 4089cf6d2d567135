// kvSnapManager: makes the page's own snap candidates for a point from the document settings, and
// resolves any list of candidates into one snapped point and its hints.
#pragma once

#include "platform/graphics/Point.h"

#include <memory>
#include <optional>
#include <vector>

class plDocumentProperty;
class plHighlightObject;
class plSnapElement;

// The document settings own one and hand it themselves; it reads their snapping switches, page
// size and margins at each call and keeps nothing between calls. Main thread only.
class kvSnapManager {
public:
    using Geometry = std::vector<std::shared_ptr<plSnapElement>>;
    using Hints = std::vector<std::shared_ptr<plHighlightObject>>;

    // Five screen pixels in document units at `viewScale` (a float division, as the canvas's).
    static double gravityField(float viewScale) { return double(5.0f / viewScale); }

    // Without settings.
    kvSnapManager() = default;

    // The settings to read; not owned (they own this manager).
    void setDocumentProperty(const plDocumentProperty* documentProperty) {
        _docProperty = documentProperty;
    }
    const plDocumentProperty* documentProperty() const { return _docProperty; }

    // The page's snap candidates for `point` at `viewScale`: none at all (nullopt) while grid
    // snapping is on, which then replaces geometric snapping; otherwise the candidates, possibly
    // an empty list (and always empty without settings): the page centre lines, margin edges
    // and borders whose switch is on and that lie within the gravity field of the point.
    std::optional<Geometry> snapGenerateGeometry(pf::Point point, float viewScale) const;

    // Moves `point` to the snapped position and returns the hints that explain it; nothing
    // (and the point unchanged) for an empty list. Candidates whose distance is not a number
    // are dropped; the rest of the list comes back sorted by ascending distance (stable).
    static std::optional<Hints> snapFindBestSnapSolutionFromGeometry(Geometry& geometry,
                                                                     pf::Point& point,
                                                                     float viewScale);

private:
    const plDocumentProperty* _docProperty = nullptr;
};
