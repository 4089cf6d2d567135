// Shape drawing: the sequence of shadow, fill, effects, stroke and text on path, the colour fill
// and the stroke with its arrow heads.
#include "model/elements/plDatabaseShape.h"

#include "model/color/KVColorProfile.h"
#include "model/images/KVImage.h"
#include "model/services/KVTextOnPath.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/plAttribute.h"

#include "geometry/RectGeometry.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>

namespace {

// Output that is not to the screen shows fill images at least this sharp.
constexpr float MinimumImageResolution = 300.0f;

// `profile`, else the generic one, kept in `generic`. A given profile is not copied: the
// drawing's one profile passes here for every shape, from every drawing thread at once, and
// each copy would write its shared count.
const std::shared_ptr<KVColorProfile>& profileOrGeneric(
    const std::shared_ptr<KVColorProfile>& profile, std::shared_ptr<KVColorProfile>& generic) {
    if (profile)
        return profile;
    generic = KVColorProfile::profileGenericRGB();
    return generic;
}

} // namespace

void plDatabaseShape::drawRect(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                               const std::shared_ptr<KVColorProfile>& colorProfile,
                               float resolution) {
    drawRectFillStroke(rect, context, drawingToScreen, colorProfile, resolution);
}

bool plDatabaseShape::prepareConcurrentDrawing(const std::shared_ptr<KVColorProfile>& colorProfile,
                                               float) {
    plAttribute& style = *attribute();
    // As the drawing loop would, so that it then finds the profile already there.
    style.changeColorprofile(colorProfile);
    style.prepareSoftproofColors();
    const bool imageFill = style.fillImage() || style.fillMode() == plAttribute::FillImage ||
                           style.fillMode() == plAttribute::FillTintedImage;
    const bool filtered = style.filterStyle() != 0 && !filterGenerator()->isEmpty();
    if (imageFill || filtered || style.hasFillText() || style.textOnPath())
        return false;
    // The shadow of a transparency layer is cast by what the layer holds, and the layer holds
    // only what lies inside the clip: cut into bands, parts of the shape would cast none.
    if (style.hasShadow() && needTransparencyLayer())
        return false;
    // What drawFillContent would clear, and the platform paths the fill and stroke hand to the
    // context.
    _extraText = false;
    _shapePath.drawablePath();
    // Output cut into bands culls by the ink bounds on every band's thread.
    _shapePath.strokeJoins();
    for (const std::optional<KVBezierPath>* path :
         {&_strokeTrimmedArrowPath, &_strokeArrowPath1, &_strokeArrowPath2})
        if (*path)
            (*path)->drawablePath();
    return true;
}

std::optional<pf::PlainPathDrawing> plDatabaseShape::plainDrawing() const {
    const plAttribute& style = *attribute();
    const bool fills = style.fillMode() == plAttribute::FillColor;
    if ((!fills && style.fillMode() != plAttribute::FillNone) || style.CGBlendMode() != 0 ||
        style.hasShadow() || style.textOnPath() || style.hasFillText() || style.fillImage() ||
        (style.filterStyle() != 0 && !filterGenerator()->isEmpty()) ||
        style.lineDashStyle() >= plAttribute::DashFirstPattern || _strokeArrowPath1 ||
        _strokeArrowPath2 || (strokedPath() && strokedPath() != &_shapePath))
        return std::nullopt;
    pf::PlainPathDrawing plain;
    plain.path = _shapePath.sharedDrawablePath();
    plain.transform = transformation();
    plain.alpha = style.opacity();
    plain.rule = _shapePath.windingRule() == KVNonZeroWindingRule ? pf::WindingRule::NonZero
                                                                  : pf::WindingRule::EvenOdd;
    if (fills)
        plain.fill = style.CGfillColor();
    if (strokedPath())
        plain.stroke = style.solidPen();
    return plain;
}

std::optional<pf::Rect> plDatabaseShape::layerBounds(float resolution) const {
    const plAttribute& style = *attribute();
    if (style.textOnPath() || style.showImage() || style.fillImage())
        return std::nullopt;
    pf::Rect united = _shapePath.bounds();
    for (const std::optional<KVBezierPath>* path :
         {&_strokeTrimmedArrowPath, &_strokeArrowPath1, &_strokeArrowPath2})
        if (*path)
            united = pf::unionRect(united, (*path)->bounds());
    // A mitred corner reaches 5 stroke widths out at the miter limit of 10.
    const float width = style.strokeWidth();
    if (!std::isfinite(width))
        return std::nullopt;
    float reach = 5.0f * std::max(width, 0.0f);
    // The effect chain's result keeps only the coverage of the fill and stroke it was made
    // from, and is drawn back from a bitmap whose sampling spreads it by up to a pixel.
    if (style.filterStyle() != 0 && !filterGenerator()->isEmpty())
        reach += float(1.0 / filteredScale(resolution));
    return pf::insetRect(united, -reach, -reach);
}

pf::Rect plDatabaseShape::inkBounds() const {
    const plAttribute& style = *attribute();
    const bool outlineOnly =
        !style.hasShadow() && !style.textOnPath() && !style.hasFillText() && !style.fillImage() &&
        style.fillMode() != plAttribute::FillImage &&
        style.fillMode() != plAttribute::FillTintedImage &&
        (style.filterStyle() == 0 || filterGenerator()->isEmpty()) && !style.startArrow() &&
        !style.endArrow() && !_strokeTrimmedArrowPath && !_strokeArrowPath1 && !_strokeArrowPath2;
    if (!outlineOnly)
        return plDatabaseElement::inkBounds();
    const StrokeJoins& joins = _shapePath.strokeJoins();
    if (!joins.finite)
        return plDatabaseElement::inkBounds();
    const float width = style.strokeWidth();
    double reach = 0.0;
    if (style.lineDashStyle() != plAttribute::DashNone && std::isfinite(width) && width > 0.0f)
        reach = strokeReach(joins, width, pf::lineJoinFromCode(style.lineJoinStyle()),
                            pf::lineCapFromCode(style.lineCapStyle()));
    return mappedRectBounds(transformation(),
                            pf::insetRect(joins.controlBox, -float(reach), -float(reach)));
}

bool plDatabaseShape::needTransparencyLayer() const {
    const plAttribute& style = *attribute();
    if (style.fillMode() == plAttribute::FillNone)
        return false;
    return style.lineDashStyle() != plAttribute::DashNone ||
           style.fillMode() == plAttribute::FillGradient ||
           style.fillMode() == plAttribute::FillImage ||
           style.fillMode() == plAttribute::FillTintedImage;
}

void plDatabaseShape::drawRectFillStroke(pf::Rect rect, pf::GraphicsContext& context,
                                         bool drawingToScreen,
                                         const std::shared_ptr<KVColorProfile>& colorProfile,
                                         float resolution) {
    plAttribute& style = *attribute();
    std::shared_ptr<KVColorProfile> generic;
    const std::shared_ptr<KVColorProfile>& profile = profileOrGeneric(colorProfile, generic);
    float r = std::isfinite(resolution) && resolution > 0.0f ? resolution : 72.0f;

    // Printed and exported images are placed afresh for every drawing, and at print quality.
    // The picture's resolution alone is raised: the shadow and the rest are drawn at the
    // output's own, as every other shape's are.
    if (const std::shared_ptr<KVImage>& image = style.fillImage()) {
        if (!drawingToScreen)
            style.setValidImageCache(false);
        if (!style.validImageCache() || image->dpi() != r)
            rebuildImageCache(!drawingToScreen && r < MinimumImageResolution
                                  ? MinimumImageResolution
                                  : r);
    }

    context.saveGState();
    const bool shadowLayer = style.hasShadow() && needTransparencyLayer();
    if (style.hasShadow()) {
        style.CGSetShadow(context, false, renderingInPDF() ? 72.0f : r);
        // Fill and stroke cast one shadow together.
        if (shadowLayer) {
            if (const std::optional<pf::Rect> bounds = layerBounds(r))
                context.beginTransparencyLayer(*bounds, drawingToScreen ? &_keptShadow : nullptr);
            else
                context.beginTransparencyLayer();
        }
    }
    if (style.filterStyle() != 0 && !filterGenerator()->isEmpty()) {
        drawFilteredElement(rect, context, drawingToScreen, profile, r);
    } else {
        context.saveGState();
        drawElementFill(rect, context, drawingToScreen, profile, r);
        drawElementStroke(context);
        context.restoreGState();
    }
    if (const std::shared_ptr<KVTextOnPath>& textOnPath = style.textOnPath())
        textOnPath->drawRect(rect, _shapePath, context, profile);
    if (shadowLayer)
        context.endTransparencyLayer();
    context.restoreGState();
}

// Text elements are not shapes, so a shape's fill text is always drawn here.
void plDatabaseShape::drawElementFill(pf::Rect, pf::GraphicsContext& context, bool drawingToScreen,
                                      const std::shared_ptr<KVColorProfile>& colorProfile,
                                      float resolution) {
    context.setAlpha(attribute()->opacity());
    drawFillContent(context, drawingToScreen, colorProfile, resolution);
}

void plDatabaseShape::drawFillContent(pf::GraphicsContext& context, bool drawingToScreen,
                                      const std::shared_ptr<KVColorProfile>& colorProfile,
                                      float resolution) {
    const plAttribute& style = *attribute();
    std::shared_ptr<KVColorProfile> generic;
    const std::shared_ptr<KVColorProfile>& profile = profileOrGeneric(colorProfile, generic);
    switch (style.fillMode()) {
    case plAttribute::FillColor:
        drawColorFill(context);
        break;
    case plAttribute::FillGradient:
        drawGradientFill(context, drawingToScreen, resolution);
        break;
    case plAttribute::FillImage:
    case plAttribute::FillTintedImage:
        drawImageFill(context, profile);
        break;
    default:
        break;
    }
    // Written only when it changes: shapes without fill text may be drawn from several threads.
    if (_extraText)
        _extraText = false;
    if (style.hasFillText())
        drawFillText(context, profile);
}

void plDatabaseShape::drawColorFill(pf::GraphicsContext& context) const {
    context.setFillColor(attribute()->CGfillColor());
    _shapePath.fill(context);
}

void plDatabaseShape::drawElementStroke(pf::GraphicsContext& context) const {
    const plAttribute& style = *attribute();
    if (!style.drawSetStrokeAttribute(context))
        return;
    if (_arrowFill1 || _arrowFill2)
        context.setFillColor(style.CGstrokeColor());
    if (const KVBezierPath* stroked = strokedPath())
        stroked->stroke(context);
    if (_strokeArrowPath1) {
        if (_arrowFill1)
            _strokeArrowPath1->fill(context);
        _strokeArrowPath1->stroke(context);
    }
    if (_strokeArrowPath2) {
        if (_arrowFill2)
            _strokeArrowPath2->fill(context);
        _strokeArrowPath2->stroke(context);
    }
}
