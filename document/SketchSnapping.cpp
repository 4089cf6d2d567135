// SketchSnapping: the document's candidates plus the constraint line and the closing point.
#include "document/SketchSnapping.h"

#include "document/DocumentSnapping.h"
#include "tools/ToolGeometry.h"

#include "geometry/EULine2d.h"
#include "geometry/EUVector2d.h"
#include "geometry/RectGeometry.h"
#include "model/database/DrawingAccess.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "model/settings/plSnapElement.h"

#include "platform/events/InputEvent.h"
#include "platform/services/Localization.h"

#include <cmath>

namespace pw {

namespace {

// Finds where a sketch's next node lands by adding up to two candidates of its own to the
// document's, then letting DocumentSnapping choose among them all. The choice moves the caller's
// point and returns the hints to show.
EUPoint2d eu(pf::Point p) { return {p.x, p.y}; }

double distance(pf::Point a, pf::Point b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

} // namespace

kvSnapManager::Hints snapSketchFromPoint(const plDatabase& database,
                                         const plDocumentProperty& settings, pf::Point from,
                                         pf::Point& to, pf::Point start, unsigned modifier) {
    const DocumentSnapping snapping(database, settings);
    const double g = kvSnapManager::gravityField(pw::viewScaleOf(database));
    kvSnapManager::Geometry geometry = snapping.snapGenerateGeometry(to);
    double angle = 0.0;
    pf::Point a = from;
    // Works on copies, since the clipping that follows may move both ends while `from` and `to`
    // are still needed unchanged.
    pf::Point b = findNearest45DegreesSnap(from, to, angle);
    clipLineToRect(settings.documentRect(), a, b);
    // Ends that coincide give no direction to normalize, so no line is offered.
    if ((modifier & pf::ShiftKeyMask) && !(a == b)) {
        EUVector2d direction = eu(b) - eu(a);
        direction.normalize();
        geometry.push_back(plSnapElement::SnapElementWithLineFrom(EULine2d(eu(a), direction), 0));
    }
    // The second test keeps a node placed close to the start from snapping straight back to it.
    // With g at 5, a `to` 3 away is offered the closing point if `from` is 40 away, but not if it
    // is 4 away.
    if (distance(to, start) < g && distance(from, start) > g) {
        auto close = plSnapElement::SnapElementWithPoint(eu(start), distance(to, start));
        close->appendAttribute(plHighlightObject::highlightCross(start));
        close->appendAttribute(plHighlightObject::highlightText(
            pf::localizedString("close"), start, plHighlightObject::TextLeft));
        geometry.push_back(close);
    }
    return snapping.snapFindBestSnapSolutionFromGeometry(geometry, to);
}

} // namespace pw
