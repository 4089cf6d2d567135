// The rounded rectangle's outline from its corner radius.
#include "model/elements/plDatabaseShapeRoundRect.h"

#include "model/elements/plElementExtra.h"

#include <algorithm>
#include <cmath>

// Builds the rounded outline from the radius in the element's extra: both constructors run
// computeElement and then setPathAttribute, so a new shape and an unarchived one each leave
// construction with their own path stored.
plDatabaseShapeRoundRect::plDatabaseShapeRoundRect(pf::Rect rectangle,
                                                   const std::shared_ptr<plAttribute>& attribute,
                                                   const std::shared_ptr<plElementExtra>& extra)
    : pw::Model<plDatabaseShapeRoundRect, plDatabaseShape>(rectangle, attribute, extra) {
    // The base's constructor could not reach this class's outline.
    computeElement();
    setPathAttribute();
}

plDatabaseShapeRoundRect::plDatabaseShapeRoundRect(pf::KeyedUnarchiver& coder)
    : pw::Model<plDatabaseShapeRoundRect, plDatabaseShape>(coder) {
    computeElement();
    setPathAttribute();
}

void plDatabaseShapeRoundRect::computeElement() {
    plDatabaseShape::computeElement();
    const float radius = elementExtra()->roundRectRadius();
    // NaN is tested first because std::max(NaN, 0.0f) would return NaN. A radius of -4 becomes 0,
    // while 40 goes on to the path builder unchanged.
    const float usable = std::isnan(radius) ? 25.0f : std::max(radius, 0.0f);
    storeShapePath(KVBezierPath::bezierPathWithRoundedRect(rectangle(), usable));
}
