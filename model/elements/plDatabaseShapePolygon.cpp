// The regular polygon's outline from its side count.
#include "model/elements/plDatabaseShapePolygon.h"

#include "model/elements/RegularOutline.h"
#include "model/elements/plElementExtra.h"

#include <algorithm>
#include <cmath>

plDatabaseShapePolygon::plDatabaseShapePolygon(pf::Rect rectangle,
                                               const std::shared_ptr<plAttribute>& attribute,
                                               const std::shared_ptr<plElementExtra>& extra)
    : pw::Model<plDatabaseShapePolygon, plDatabaseShape>(rectangle, attribute, extra) {
    // The base's constructor could not reach this class's outline.
    computeElement();
    setPathAttribute();
}

plDatabaseShapePolygon::plDatabaseShapePolygon(pf::KeyedUnarchiver& coder)
    : pw::Model<plDatabaseShapePolygon, plDatabaseShape>(coder) {
    computeElement();
    setPathAttribute();
}

// Side counts come from archives and panels: a bound keeps the float loop short and the
// outline a polygon.
int plDatabaseShapePolygon::sideCount() const {
    const float sides = elementExtra()->polygonSides();
    if (std::isnan(sides))
        return 5;
    return int(std::clamp(sides, float(MinimumSides), float(MaximumSides)));
}

void plDatabaseShapePolygon::computeElement() {
    plDatabaseShape::computeElement();
    storeShapePath(pw::regularOutline(sideCount(), 1.0f, size()));
}
