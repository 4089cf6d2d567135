// Shape drawing: the fill and stroke run through the element's effect chain.
#include "model/elements/plDatabaseShape.h"

#include "model/color/KVColorProfile.h"
#include "model/images/KVLayer.h"
#include "model/images/KvMaskToImageTransparency.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/plAttribute.h"

#include "platform/filters/FilterContext.h"
#include "platform/filters/FilterError.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Logging.h"

namespace {

constexpr int FillFiltered = 1;
constexpr int StrokeFiltered = 2;
constexpr int BothFiltered = 3;

} // namespace

// The shape is drawn once into a bitmap of (w + 2e) x (h + 2e) points at the output resolution,
// e being the room the style takes outside the box, with the box e points in from the left and
// bottom edges (e x s pixels: an offset of e / s pixels would cut the left and bottom of the
// stroke away above 72 dpi). The chain runs on that bitmap, the result keeps only the unfiltered
// drawing's coverage, is proofed and drawn back over the same area.
//
// The opacity applies once to every part: the bitmap is drawn opaque, so that its coverage (the
// mask) is not made transparent a second time, and the result is drawn back at the opacity, as
// is the stroke drawn sharp over a filtered fill.
void plDatabaseShape::drawFilteredElement(pf::Rect, pf::GraphicsContext& context,
                                          bool drawingToScreen,
                                          const std::shared_ptr<KVColorProfile>& colorProfile,
                                          float resolution) {
    const plAttribute& style = *attribute();
    const int filterStyle = style.filterStyle();
    const float e = extraSize();
    const pf::Size area(_shapeSize.width + 2.0f * e, _shapeSize.height + 2.0f * e);
    const std::shared_ptr<KVColorProfile> generic = KVColorProfile::profileGenericRGB();
    KVLayer bitmap(area, generic, false, nullptr, resolution);
    pf::GraphicsContext* offscreen = bitmap.context();
    const pf::Image unfilteredPixels = [&] {
        if (!offscreen)
            return pf::Image();
        offscreen->translateCTM(e, e);
        if (filterStyle == FillFiltered || filterStyle == BothFiltered)
            drawFillContent(*offscreen, drawingToScreen, generic, resolution);
        if (filterStyle == StrokeFiltered || filterStyle == BothFiltered)
            drawElementStroke(*offscreen);
        offscreen->unwind();
        return bitmap.image();
    }();

    const pf::Size pixels = bitmap.size();
    const pf::FilterRect region(0.0, 0.0, pixels.width, pixels.height);
    if (!unfilteredPixels.isNull()) {
        try {
            const pf::FilterImage unfiltered = pf::FilterImage::fromImage(unfilteredPixels);
            kvFilterGenerator& chain = *filterGenerator();
            chain.setInputImage(unfiltered);
            const pf::FilterImage result = chain.outputImageAtDpi(resolution);
            chain.setInputImage({}); // the chain need not keep the element's pixels
            KvMaskToImageTransparency mask;
            mask.setValue(QStringLiteral("inputImage"), result);
            mask.setValue(QStringLiteral("inputMaskImage"), unfiltered);
            const std::optional<pf::Image> masked =
                pf::FilterContext::createImage(mask.outputImage().cropped(region), region);
            if (masked) {
                const float scale = bitmap.scale();
                context.saveGState();
                context.setAlpha(style.opacity());
                context.drawImage(pf::Rect(-e, -e, pixels.width / scale, pixels.height / scale),
                                  colorProfile->colorProofedImage(*masked));
                context.restoreGState();
            }
        } catch (const pf::FilterError& problem) {
            pf::logMessage(QStringLiteral("Effects not drawn: %1").arg(problem.what()));
        }
    }
    if (filterStyle == FillFiltered) {
        context.saveGState();
        context.setAlpha(style.opacity());
        drawElementStroke(context);
        context.restoreGState();
    }
}
