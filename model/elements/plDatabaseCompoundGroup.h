// plDatabaseCompoundGroup: a group whose member outlines join into one even-odd path.
#pragma once

#include "model/elements/plDatabaseGroup.h"

class KVBezierPath;
class plDatabaseShape;

// Drawn and hit as one plain shape: every shape's outline (nested groups' included) in document
// coordinates, even-odd, with the last member's style. The shape is built anew on every use.
class plDatabaseCompoundGroup : public pw::Model<plDatabaseCompoundGroup, plDatabaseGroup> {
public:
    static constexpr const char* ClassName = "plDatabaseCompoundGroup";
    static const pw::PropertyTable& properties() { return plDatabaseGroup::properties(); }

    plDatabaseCompoundGroup() = default;
    explicit plDatabaseCompoundGroup(pf::KeyedUnarchiver& coder);

    bool pick(pf::Point point, float withinGravityField) const override;
    bool containsPoint(pf::Point point) const override;
    void drawRect(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                  const std::shared_ptr<KVColorProfile>& colorProfile, float resolution) override;
    // The joined shape is made afresh at each drawing, its colours proofed then: false.
    bool prepareConcurrentDrawing(const std::shared_ptr<KVColorProfile>&, float) override {
        return false;
    }
    // The joined shape's outline, holes included: what is drawn.
    pw::ContourArray contoursFromShape() const override;
    // The joined shape; none for an empty group.
    std::unique_ptr<plDatabaseShape> compoundElement() const;
    // Adds the outlines of the shapes among `elements` (recursing into groups) to `path`.
    static void appendPathElements(const Members& elements, KVBezierPath& path);
};
