// plDatabaseMaskGroup: a group whose last member clips the others.
#pragma once

#include "model/elements/plDatabaseGroup.h"

// The mask (the last member) is never drawn: a shape mask clips the other members to its
// outline; a mask of another kind clips nothing. Hit tests need the point inside the mask's own
// area (no gravity) and on one of the other members.
class plDatabaseMaskGroup : public pw::Model<plDatabaseMaskGroup, plDatabaseGroup> {
public:
    static constexpr const char* ClassName = "plDatabaseMaskGroup";
    static const pw::PropertyTable& properties() { return plDatabaseGroup::properties(); }

    plDatabaseMaskGroup() = default;
    explicit plDatabaseMaskGroup(pf::KeyedUnarchiver& coder);

    bool pick(pf::Point point, float withinGravityField) const override;
    bool containsPoint(pf::Point point) const override;
    // The outlines of the shapes (the masks of nested mask groups included), then the handles.
    void drawHiglightPoints(const pf::Color& color, float viewScale) const override;
    // Outlines every shape member, and the members of nested mask groups, in light grey.
    void highlightMaskingGrop(const pf::Color& color, float viewScale) const;
    void drawRect(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                  const std::shared_ptr<KVColorProfile>& colorProfile, float resolution) override;
};
