// The star's outline from its point count and inner radius.
#include "model/elements/plDatabaseShapeStar.h"

#include "model/elements/RegularOutline.h"
#include "model/elements/plElementExtra.h"

#include <algorithm>
#include <cmath>

plDatabaseShapeStar::plDatabaseShapeStar(pf::Rect rectangle,
                                         const std::shared_ptr<plAttribute>& attribute,
                                         const std::shared_ptr<plElementExtra>& extra)
    : pw::Model<plDatabaseShapeStar, plDatabaseShape>(rectangle, attribute, extra) {
    // The base's constructor could not reach this class's outline.
    computeElement();
    setPathAttribute();
}

plDatabaseShapeStar::plDatabaseShapeStar(pf::KeyedUnarchiver& coder)
    : pw::Model<plDatabaseShapeStar, plDatabaseShape>(coder) {
    computeElement();
    setPathAttribute();
}

// Point counts come from archives and panels: a bound keeps the float loop short.
int plDatabaseShapeStar::pointCount() const {
    const float points = elementExtra()->starSides();
    if (std::isnan(points))
        return 5;
    return int(std::clamp(points, float(MinimumPoints), float(MaximumPoints)));
}

void plDatabaseShapeStar::computeElement() {
    plDatabaseShape::computeElement();
    const float inner = elementExtra()->starInnerRadius();
    storeShapePath(
        pw::regularOutline(2 * pointCount(), std::isfinite(inner) ? inner : 0.3f, size()));
}
