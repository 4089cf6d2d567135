// The document's side of snapping: the candidates near a point and the resolution that moves the
// point and leaves its hints on the canvas for the tool's overlay to draw.
#include "document/MyDocument.h"

#include "document/DocumentSnapping.h"

#include "canvas/plView.h"

kvSnapManager::Geometry MyDocument::snapGenerateGeometry(pf::Point point) const {
    return pw::DocumentSnapping(*_database, *_documentProperty).snapGenerateGeometry(point);
}

void MyDocument::snapFindBestSnapSolutionFromGeometry(kvSnapManager::Geometry& geometry,
                                                      pf::Point& point) {
    const kvSnapManager::Hints hints =
        pw::DocumentSnapping(*_database, *_documentProperty)
            .snapFindBestSnapSolutionFromGeometry(geometry, point);
    if (_view)
        _view->highlightDatabase().insert(_view->highlightDatabase().end(), hints.begin(),
                                          hints.end());
}

kvSnapManager::Geometry MyDocument::snapGuide(pf::Point point) const {
    return pw::DocumentSnapping(*_database, *_documentProperty).snapGuide(point);
}

kvSnapManager::Geometry MyDocument::snapElementBounds(pf::Point point) const {
    return pw::DocumentSnapping(*_database, *_documentProperty).snapElementBounds(point);
}
