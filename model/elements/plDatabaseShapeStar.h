// plDatabaseShapeStar: a star of outer and inner vertices fitted to its box.
#pragma once

#include "model/elements/plDatabaseShape.h"

// The outline is rebuilt from starSides (truncated, clamped to 2..1000, NaN giving the new
// extra's 5), starInnerRadius (a fraction of the outer radius; a value that is not finite gives
// the new extra's 0.3) and the box whenever any of them changes. Archived under its own class
// name with the shape's keys only.
class plDatabaseShapeStar : public pw::Model<plDatabaseShapeStar, plDatabaseShape> {
public:
    static constexpr const char* ClassName = "plDatabaseShapeStar";

    static constexpr int MinimumPoints = 2;
    static constexpr int MaximumPoints = 1000;

    plDatabaseShapeStar() = default;
    plDatabaseShapeStar(pf::Rect rectangle, const std::shared_ptr<plAttribute>& attribute,
                        const std::shared_ptr<plElementExtra>& extra);
    explicit plDatabaseShapeStar(pf::KeyedUnarchiver& coder);

    void computeElement() override;
    // The number of points the outline has for the extra's starSides.
    int pointCount() const;
};
