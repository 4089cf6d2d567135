// Group drawing: the members in order, and the selection handles.
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"

#include "model/style/plAttribute.h"

#include "geometry/RectGeometry.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

// Draws a group's members in stored order, so later members cover earlier ones, and gathers what
// is drawn around them: ink bounds, overflow marks and selection handles. drawRect hands each
// member to drawMember, which isolates it in a saved graphics state and adds only the member's own
// transformation, so the context must already be in the group's coordinates. The marks and handles
// take no context argument; they use the current one and do nothing when there is none.
void plDatabaseGroup::drawMember(plDatabaseElement& member, pf::Rect rect,
                                 pf::GraphicsContext& context, bool drawingToScreen,
                                 const std::shared_ptr<KVColorProfile>& colorProfile,
                                 float resolution) {
    plAttribute& style = *member.attribute();
    context.saveGState();
    style.changeColorprofile(colorProfile);
    context.concatCTM(member.transformation());
    // Code 0 sets no mode, so such a member keeps whatever blend mode the context already has.
    if (style.CGBlendMode() != 0)
        context.setBlendMode(pf::blendModeFromCode(style.CGBlendMode()));
    member.drawRect(rect, context, drawingToScreen, colorProfile, resolution);
    context.restoreGState();
}

void plDatabaseGroup::drawRect(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                               const std::shared_ptr<KVColorProfile>& colorProfile,
                               float resolution) {
    for (const auto& member : _groupElements)
        drawMember(*member, rect, context, drawingToScreen, colorProfile, resolution);
}

pf::Rect plDatabaseGroup::inkBounds() const {
    pf::Rect united = plDatabaseElement::inkBounds();
    for (const auto& member : _groupElements) {
        // A deleted slot still sits in the member list, but must not stretch the bounds.
        if (pw::isDeletedSlot(*member))
            continue;
        united = pf::unionRect(united, mappedRectBounds(transformation(), member->inkBounds()));
    }
    return united;
}

bool plDatabaseGroup::prepareConcurrentDrawing(const std::shared_ptr<KVColorProfile>& colorProfile,
                                               float resolution) {
    attribute()->changeColorprofile(colorProfile);
    // The first member that refuses ends the loop, and later members are then left unprepared.
    for (const auto& member : _groupElements)
        if (!member->prepareConcurrentDrawing(colorProfile, resolution))
            return false;
    return true;
}

void plDatabaseGroup::drawHiglightPoints(const pf::Color& color, float viewScale) const {
    drawGroupHandles(color, viewScale);
}

void plDatabaseGroup::drawOverflowMarks(float viewScale) const {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->concatCTM(transformation());
    // Members draw into the same current context, so the transformations of nested groups add up.
    for (const auto& member : _groupElements)
        member->drawOverflowMarks(viewScale);
    context->restoreGState();
}

void plDatabaseGroup::drawGroupHandles(const pf::Color& color, float viewScale) const {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context)
        return;
    // Half the side of a handle, divided by the zoom so that handles keep their size on screen: at
    // viewScale 2, s is 1.5 and the side 3 units, shown as 6. A zero, negative or non-finite scale
    // counts as 1.
    const float s = 3.0f / (std::isfinite(viewScale) && viewScale > 0.0f ? viewScale : 1.0f);
    const pf::Rect b = bounds();
    context->saveGState();
    context->setBlendMode(pf::BlendMode::Normal);
    context->setLineWidth(0.0);
    context->setStrokeColor(pf::Color(0.0f, 0.0f, 1.0f, 0.5f));
    context->strokeRect(b);
    context->setFillColor(pf::Color::white());
    context->setStrokeColor(color);
    for (const pf::Point& handle : rectHandlePoints(b)) {
        const pf::Point p = transformation().transformPoint(handle);
        const pf::Rect square(p.x - s, p.y - s, 2.0f * s, 2.0f * s);
        context->fillRect(square);
        context->strokeRect(square);
    }
    context->restoreGState();
}
