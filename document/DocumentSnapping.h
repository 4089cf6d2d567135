// DocumentSnapping: the document's snap candidates near a point (page, elements, guides) and the
// snapped point with the hints that explain it.
#pragma once

#include "model/settings/kvSnapManager.h"

#include "platform/graphics/Point.h"

class plDatabase;
class plDocumentProperty;

namespace pw {

// Built for one question on the document's element database and settings; keeps nothing
// between calls. Every distance is in document units and the gravity field is five screen
// points at the database's view scale. Main thread only.
class DocumentSnapping {
public:
    DocumentSnapping(const plDatabase& database, const plDocumentProperty& settings)
        : _database(database), _settings(settings) {}

    // Every candidate near `point`: the page's, the nearest element point, the elements' bound
    // alignments and the guides. Empty while smart snapping is off.
    kvSnapManager::Geometry snapGenerateGeometry(pf::Point point) const;
    // Moves `point` to the grid when grid snapping is on (no hints), else to the best of the
    // candidates; answers the hints to show.
    kvSnapManager::Hints snapFindBestSnapSolutionFromGeometry(kvSnapManager::Geometry& geometry,
                                                              pf::Point& point) const;
    // The two together: what a tool tracking the mouse asks at each step.
    kvSnapManager::Hints snap(pf::Point& point) const;

    // Visible guides within the gravity field of the point.
    kvSnapManager::Geometry snapGuide(pf::Point point) const;
    // Lines of visible, pickable elements' bounds and centres within the gravity field.
    kvSnapManager::Geometry snapElementBounds(pf::Point point) const;

private:
    double gravityField() const;
    void appendElementPoint(pf::Point point, kvSnapManager::Geometry& geometry) const;

    const plDatabase& _database;
    const plDocumentProperty& _settings;
};

} // namespace pw
