// The mask group: clipping by its last member, and hit tests within it.
#include "model/elements/plDatabaseMaskGroup.h"

#include "model/elements/plDatabaseShape.h"

#include "platform/graphics/GraphicsContext.h"

// Splits the inherited member list into content and a mask, the mask being whatever stands last,
// so appending or reordering members changes what clips. Drawing and hit tests read the list
// afresh through elementsInGroup() and loop while i + 1 < size, which leaves out the mask; a group
// of one member therefore draws nothing and is never hit. Drawing sets the clip and then uses the
// inherited drawMember for the content.
plDatabaseMaskGroup::plDatabaseMaskGroup(pf::KeyedUnarchiver& coder)
    : pw::Model<plDatabaseMaskGroup, plDatabaseGroup>(coder) {}

bool plDatabaseMaskGroup::containsPoint(pf::Point point) const {
    const Members& members = elementsInGroup();
    if (members.empty() || !members.back()->containsPoint(point))
        return false;
    for (size_t i = 0; i + 1 < members.size(); ++i)
        if (members[i]->containsPoint(point))
            return true;
    return false;
}

bool plDatabaseMaskGroup::pick(pf::Point point, float withinGravityField) const {
    const Members& members = elementsInGroup();
    if (members.empty() || !members.back()->containsPoint(point))
        return false;
    // Gravity widens only the content's test: with a gravity of 5, a point 2 units outside the
    // mask has already missed.
    for (size_t i = 0; i + 1 < members.size(); ++i)
        if (members[i]->pick(point, withinGravityField))
            return true;
    return false;
}

void plDatabaseMaskGroup::drawRect(pf::Rect rect, pf::GraphicsContext& context,
                                   bool drawingToScreen,
                                   const std::shared_ptr<KVColorProfile>& colorProfile,
                                   float resolution) {
    const Members& members = elementsInGroup();
    context.saveGState();
    if (!members.empty()) {
        if (const auto* mask = dynamic_cast<const plDatabaseShape*>(members.back().get())) {
            KVBezierPath clip = mask->bezierPath();
            // The outline is in the mask's own coordinates while the clip is set in the group's.
            // Moving a copy of the path, rather than the context, keeps the mask's transformation
            // off the other members.
            clip.transformUsingAffineTransform(mask->transformation());
            context.addClip(clip.nsbezierPath());
        }
        for (size_t i = 0; i + 1 < members.size(); ++i)
            drawMember(*members[i], rect, context, drawingToScreen, colorProfile, resolution);
    }
    // Lifts the clip, which would otherwise cut whatever is drawn after the group.
    context.restoreGState();
}

void plDatabaseMaskGroup::drawHiglightPoints(const pf::Color& color, float viewScale) const {
    highlightMaskingGrop(color, viewScale);
    drawGroupHandles(color, viewScale);
}

void plDatabaseMaskGroup::highlightMaskingGrop(const pf::Color& color, float viewScale) const {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->setStrokeColor(pf::Color::gray(0.8f, 0.5f));
    // Unlike drawing and hit tests, this loop includes the last member, so the mask's outline
    // shows too. A member that is neither a mask group nor a shape gets no outline.
    for (const auto& member : elementsInGroup()) {
        if (const auto* nested = dynamic_cast<const plDatabaseMaskGroup*>(member.get())) {
            nested->highlightMaskingGrop(color, viewScale);
        } else if (const auto* shape = dynamic_cast<const plDatabaseShape*>(member.get())) {
            context->saveGState();
            context->concatCTM(shape->transformation());
            context->strokePath(shape->bezierPath().nsbezierPath());
            context->restoreGState();
        }
    }
    context->restoreGState();
}
