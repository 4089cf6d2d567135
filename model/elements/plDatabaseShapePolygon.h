// plDatabaseShapePolygon: a regular polygon fitted to its box.
#pragma once

#include "model/elements/plDatabaseShape.h"

// The outline is rebuilt from polygonSides (truncated, clamped to 3..1000, NaN giving the new
// extra's 5) and the box whenever either changes. Archived under its own class name with the
// shape's keys only.
class plDatabaseShapePolygon : public pw::Model<plDatabaseShapePolygon, plDatabaseShape> {
public:
    static constexpr const char* ClassName = "plDatabaseShapePolygon";

    static constexpr int MinimumSides = 3;
    static constexpr int MaximumSides = 1000;

    plDatabaseShapePolygon() = default;
    plDatabaseShapePolygon(pf::Rect rectangle, const std::shared_ptr<plAttribute>& attribute,
                           const std::shared_ptr<plElementExtra>& extra);
    explicit plDatabaseShapePolygon(pf::KeyedUnarchiver& coder);

    void computeElement() override;
    // The number of vertices the outline has for the extra's polygonSides.
    int sideCount() const;
};
