// plDatabaseShapeRoundRect: a rectangle whose four corners are rounded by the extra's radius.
#pragma once

#include "model/elements/plDatabaseShape.h"

// The outline is rebuilt from roundRectRadius and the box whenever either changes; a radius
// beyond half the shorter side is limited to it, a negative one gives square corners and NaN
// the new extra's 25. Archived under its own class name with the shape's keys only.
class plDatabaseShapeRoundRect : public pw::Model<plDatabaseShapeRoundRect, plDatabaseShape> {
public:
    static constexpr const char* ClassName = "plDatabaseShapeRoundRect";

    plDatabaseShapeRoundRect() = default;
    plDatabaseShapeRoundRect(pf::Rect rectangle, const std::shared_ptr<plAttribute>& attribute,
                             const std::shared_ptr<plElementExtra>& extra);
    explicit plDatabaseShapeRoundRect(pf::KeyedUnarchiver& coder);

    void computeElement() override;
};
