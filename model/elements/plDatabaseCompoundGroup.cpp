// The compound group: its members' outlines as one even-odd shape.
#include "model/elements/plDatabaseCompoundGroup.h"

#include "model/elements/plDatabaseShape.h"

#include "platform/graphics/GraphicsContext.h"

plDatabaseCompoundGroup::plDatabaseCompoundGroup(pf::KeyedUnarchiver& coder)
    : pw::Model<plDatabaseCompoundGroup, plDatabaseGroup>(coder) {}

// Walks the members depth first, so outlines join in member order. Only each shape's own
// transformation is applied; a nested group's is not read. Members that are neither group nor
// shape add nothing.
void plDatabaseCompoundGroup::appendPathElements(const Members& elements, KVBezierPath& path) {
    for (const auto& element : elements) {
        if (const auto* group = dynamic_cast<const plDatabaseGroup*>(element.get())) {
            appendPathElements(group->elementsInGroup(), path);
        } else if (const auto* shape = dynamic_cast<const plDatabaseShape*>(element.get())) {
            // Works on a copy, so that moving the outline to document coordinates leaves the
            // shape's own path alone.
            KVBezierPath outline = shape->bezierPath();
            outline.transformUsingAffineTransform(shape->transformation());
            path.appendBezierPath(outline);
        }
    }
}

// The other methods go through here, so drawing, hits and contours use the same joined outline.
// Callers must expect null.
std::unique_ptr<plDatabaseShape> plDatabaseCompoundGroup::compoundElement() const {
    const Members& members = elementsInGroup();
    if (members.empty())
        return nullptr;
    KVBezierPath path;
    appendPathElements(members, path);
    // With even-odd filling, a point inside two overlapping outlines is crossed twice and falls in
    // a hole; inside three it is filled again.
    path.setWindingRule(KVEvenOddWindingRule);
    return plDatabaseShape::shapeCreateWithKVBezierPath(path, members.back()->attribute());
}

pw::ContourArray plDatabaseCompoundGroup::contoursFromShape() const {
    const auto compound = compoundElement();
    return compound ? compound->contoursFromShape() : pw::ContourArray{};
}

// Asks the joined shape and not the members, since a point within a member may lie in a hole.
bool plDatabaseCompoundGroup::containsPoint(pf::Point point) const {
    const auto compound = compoundElement();
    return compound && compound->containsPoint(point);
}

bool plDatabaseCompoundGroup::pick(pf::Point point, float withinGravityField) const {
    const auto compound = compoundElement();
    return compound && compound->pick(point, withinGravityField);
}

void plDatabaseCompoundGroup::drawRect(pf::Rect rect, pf::GraphicsContext& context,
                                       bool drawingToScreen,
                                       const std::shared_ptr<KVColorProfile>& colorProfile,
                                       float resolution) {
    // The temporary shape lives until the end of this statement, so nothing may keep a reference
    // to it.
    if (const auto compound = compoundElement())
        drawMember(*compound, rect, context, drawingToScreen, colorProfile, resolution);
}
