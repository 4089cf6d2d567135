// Culling and drawing one element of a drawing loop.
#include "model/database/ElementDrawing.h"

#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/style/plAttribute.h"

#include <array>
#include <cmath>
#include <limits>

namespace pw {

namespace {

bool isFiniteRect(const pf::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

} // namespace

pf::Rect mappedBounds(const pf::AffineTransform& transform, const pf::Rect& rect) {
    const std::array<pf::PointD, 4> corners{
        pf::PointD(pf::minX(rect), pf::minY(rect)), pf::PointD(pf::maxX(rect), pf::minY(rect)),
        pf::PointD(pf::minX(rect), pf::maxY(rect)), pf::PointD(pf::maxX(rect), pf::maxY(rect))};
    // The limits start inside out, so the first corner sets all four. Under a quarter turn taking
    // (x, y) to (-y, x), the rectangle (0, 0, 10, 20) gives x from -20 to 0 and y from 0 to 10,
    // hence (-20, 0, 20, 10).
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    for (const pf::PointD& corner : corners) {
        const pf::PointD p = transform.transformPoint(corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return pf::Rect(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
}

std::optional<pf::Rect> cullingArea(pf::Rect rect, const pf::AffineTransform& viewportTransf,
                                    float margin) {
    const std::optional<pf::AffineTransform> toDocument = viewportTransf.inverted();
    if (!toDocument)
        return std::nullopt;
    // The negative inset grows the rectangle while it is still in view coordinates, so the margin
    // stays the same on screen at any zoom: 3 pixels are 1.5 document units at scale 2.
    const pf::Rect area = mappedBounds(*toDocument, pf::insetRect(rect, -margin, -margin));
    // A nearly degenerate viewport can give infinite or NaN bounds, with which no intersection
    // test is reliable; no area means nothing is culled.
    if (!isFiniteRect(area))
        return std::nullopt;
    return area;
}

bool anyStyleIn(const plDatabaseElement& element,
                const std::function<bool(const plAttribute& style)>& test) {
    // The style is dereferenced untested, so the element and each group member must have one. The
    // search goes depth first and stops at the first match.
    if (test(*element.attribute()))
        return true;
    if (const auto* group = dynamic_cast<const plDatabaseGroup*>(&element))
        for (const auto& member : group->elementsInGroup())
            if (anyStyleIn(*member, test))
                return true;
    return false;
}

bool castsShadow(const plDatabaseElement& element) {
    return anyStyleIn(element, [](const plAttribute& style) { return style.hasShadow(); });
}

void drawPlacedElement(pf::GraphicsContext& context, plDatabaseElement& element, pf::Rect area,
                       bool toScreen, const std::shared_ptr<KVColorProfile>& colorProfile,
                       float resolution) {
    const plAttribute& style = *element.attribute();
    // Paired with the restore below, which keeps this element's transformation and blend mode from
    // reaching the next one.
    context.saveGState();
    context.concatCTM(element.transformation());
    // Code 0 sets nothing, so the element is drawn in the blend mode the context already had.
    if (style.CGBlendMode() != 0)
        context.setBlendMode(pf::blendModeFromCode(style.CGBlendMode()));
    // `area` is passed on as received, not mapped into the element's coordinates, although the
    // context now has the element's transformation.
    element.drawRect(area, context, toScreen, colorProfile, resolution);
    context.restoreGState();
}

} // namespace pw
