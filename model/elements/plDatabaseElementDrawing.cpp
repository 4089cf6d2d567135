// The element base's drawing into the current context and into an image of its own.
#include "model/elements/plDatabaseElement.h"

#include "model/style/plAttribute.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <cmath>

void plDatabaseElement::drawRectColorProfile(pf::Rect rect,
                                             const std::shared_ptr<KVColorProfile>& colorProfile) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context)
        return;
    context->concatCTM(_transform);
    drawRect(rect, *context, context->isDrawingToScreen(), colorProfile, 72.0f);
}

bool plDatabaseElement::prepareConcurrentDrawing(const std::shared_ptr<KVColorProfile>&, float) {
    return false;
}

pf::Image
plDatabaseElement::imageRappresentation(const std::shared_ptr<KVColorProfile>& colorProfile,
                                        float resolution) {
    const pf::Rect r = bounds();
    const float e = extraSize();
    const double widthPoints = double(r.size.width) + 2.0 * e;
    const double heightPoints = double(r.size.height) + 2.0 * e;
    if (!(resolution > 0.0f) || !std::isfinite(resolution))
        return {};
    const double scale = double(resolution) / 72.0;
    // Multiplied before dividing: 30 points at 300 dpi are exactly 125 pixels, not 126.
    const double width = std::ceil(widthPoints * double(resolution) / 72.0);
    const double height = std::ceil(heightPoints * double(resolution) / 72.0);
    // The surface refuses oversized requests itself; this keeps the conversion to int sound.
    if (!(width >= 1.0 && height >= 1.0 &&
          width * height <= double(pf::BitmapSurface::MaxPixelCount)))
        return {};
    attribute()->changeColorprofile(colorProfile);

    pf::BitmapSurface surface(static_cast<int>(width), static_cast<int>(height), resolution);
    if (!surface.isValid())
        return {};
    pf::GraphicsContext& context = surface.context();
    // Document space is y down: the image's top row shows the smallest document y.
    context.translateCTM(0.0, height / scale);
    context.scaleCTM(1.0, -1.0);
    context.translateCTM(e, e);
    context.translateCTM(-r.origin.x, -r.origin.y);

    context.saveGState();
    if (attribute()->CGBlendMode() != 0)
        context.setBlendMode(pf::blendModeFromCode(attribute()->CGBlendMode()));
    attribute()->CGSetShadow(context, true, resolution);
    context.concatCTM(_transform);
    drawRect(pf::Rect(r.origin.x, r.origin.y, r.size.width + 2.0f * e, r.size.height + 2.0f * e),
             context, false, colorProfile, resolution);
    context.restoreGState();
    context.unwind();
    return surface.image();
}
