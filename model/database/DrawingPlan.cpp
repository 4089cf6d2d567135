// Drawing a band from a plan.
#include "model/database/DrawingPlan.h"

#include "model/database/ElementDrawing.h"
#include "model/elements/plDatabaseElement.h"

#include "platform/graphics/GraphicsContext.h"

namespace pw {

void DrawingPlan::drawScreenBand(pf::GraphicsContext& context, pf::Rect band) const {
    const std::optional<pf::AffineTransform> toDocument = viewportTransf.inverted();
    // Without an inverse viewport the band is passed on unmapped, and both culling areas are
    // empty, so every element is drawn.
    const pf::Rect area = toDocument ? mappedBounds(*toDocument, band) : band;
    const std::optional<pf::Rect> cull = cullingArea(band, viewportTransf);
    const std::optional<pf::Rect> tightCull = cullingArea(band, viewportTransf, AntialiasMargin);
    // Lives across the loop so that neighbouring plain elements share one run; drawOnScreen ends
    // it before any other element is drawn.
    std::optional<pf::GraphicsContext::PlainPathRun> plainRun;
    for (const Element& element : elements) {
        // An element whose ink ends two view pixels outside the band fails the one-pixel test but
        // passes the three-pixel one, so it is drawn only if it is not plain and casts a shadow.
        if (isCulled(element.inkBounds, tightCull) &&
            (isCulled(element.inkBounds, cull) || element.plain || !element.castsShadow))
            continue;
        drawOnScreen(context, element.plain, plainRun, [&] {
            drawPlacedElement(context, *element.copy, area, true, colorProfile, resolution);
        });
    }
}

void DrawingPlan::drawOutputBand(pf::GraphicsContext& context, pf::Rect area,
                                 pf::Rect band) const {
    // Ignores `plain` and dereferences the copy, so a plan made for output needs a copy for each
    // element.
    for (const Element& element : elements)
        if (!isCulled(element.inkBounds, band))
            drawPlacedElement(context, *element.copy, area, false, colorProfile, resolution);
}

std::vector<pf::Rect> DrawingPlan::viewBoxes() const {
    std::vector<pf::Rect> boxes;
    boxes.reserve(elements.size());
    // Nothing is culled here, so box i belongs to elements[i].
    for (const Element& element : elements)
        boxes.push_back(mappedBounds(viewportTransf, element.inkBounds));
    return boxes;
}

} // namespace pw
