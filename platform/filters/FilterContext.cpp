// Rendering of filter images to sRGB bitmaps, and drawing them into a graphics context.
#include "platform/filters/FilterContext.h"

#include "platform/graphics/ColorEncoding.h"
#include "platform/filters/FilterError.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Logging.h"
#include "platform/services/ParallelFor.h"

namespace pf {

// Renders filter images to bitmaps and places them in a graphics context. createImage widens the
// request to whole pixels, takes a ready bitmap when the image has one and otherwise renders and
// converts it; a FilterError while rendering becomes a log line and nullopt. Both drawing calls
// get their pixels from it, scale them so that the requested part fills the target rectangle, and
// clip away the rest. One renders at once, the other hands over a closure that renders later.
std::optional<Image> FilterContext::createImage(const FilterImage& image,
                                                const FilterRect& fromRect, double resolution) {
    const PixelRegion region = coveringRegion(fromRect);
    if (region.isEmpty() || fromRect.isInfinite())
        return std::nullopt;
    if (std::optional<Image> bitmap = image.bitmap(region)) {
        if (bitmap->isNull())
            return std::nullopt;
        // The ready bitmap brings the resolution of its source, so the caller's value has to
        // replace it.
        bitmap->setResolution(resolution);
        return bitmap;
    }
    try {
        const FilterRaster raster = image.render(region);
        Image bitmap(region.width, region.height, resolution);
        if (bitmap.isNull())
            return std::nullopt;
        uint8_t* bits = bitmap.bits();
        const int bytesPerRow = bitmap.bytesPerRow();
        // Each raster row goes to a bitmap row of its own, so the ranges can run in parallel
        // without locking.
        parallelFor(region.height, int64_t{region.width} * 16, [&](int begin, int end) {
            for (int index = begin; index < end; ++index) {
                // Raster rows run bottom up, bitmap rows top down.
                auto* words = reinterpret_cast<uint32_t*>(
                    bits + static_cast<size_t>(region.height - 1 - index) * bytesPerRow);
                const FilterPixel* line = raster.row(index);
                for (int i = 0; i < region.width; ++i)
                    words[i] = toArgb32(line[i]);
            }
        });
        return bitmap;
    } catch (const FilterError& error) {
        logMessage(QStringLiteral("Filter rendering failed: %1")
                       .arg(QString::fromStdString(error.what())));
        return std::nullopt;
    }
}

namespace {

// Where the bitmap of `region`, the whole pixels around fromRect, goes so that fromRect lands on
// inRect.
Rect placedRegion(const PixelRegion& region, const Rect& inRect, const FilterRect& fromRect) {
    // With fromRect from 0.5 to 2.5 and a target 20 wide, sx is 10. The region from 0 to 3 is then
    // placed 5 units left of the target and 30 wide, and the callers' clip trims both sides.
    // Callers must rule out an empty fromRect, which would divide by zero.
    const double sx = inRect.size.width / fromRect.width;
    const double sy = inRect.size.height / fromRect.height;
    return Rect(static_cast<float>(inRect.origin.x + (region.x - fromRect.x) * sx),
                static_cast<float>(inRect.origin.y + (region.y - fromRect.y) * sy),
                static_cast<float>(region.width * sx), static_cast<float>(region.height * sy));
}

} // namespace

bool FilterContext::drawImage(GraphicsContext& context, const FilterImage& image,
                              const Rect& inRect, const FilterRect& fromRect) {
    if (isEmpty(inRect) || fromRect.isEmpty() || fromRect.isInfinite())
        return false;
    const PixelRegion region = coveringRegion(fromRect);
    // Passing the widened region keeps the bitmap's size in step with the rectangle from
    // placedRegion.
    const std::optional<Image> bitmap = createImage(image, region.toRect());
    if (!bitmap)
        return false;
    context.saveGState();
    context.clipToRect(inRect);
    context.drawImage(placedRegion(region, inRect, fromRect), *bitmap);
    context.restoreGState();
    return true;
}

void FilterContext::drawImageWhenWritten(GraphicsContext& context,
                                         const std::function<FilterImage()>& make,
                                         const Rect& inRect, const FilterRect& fromRect) {
    if (isEmpty(inRect) || fromRect.isEmpty() || fromRect.isInfinite())
        return;
    const PixelRegion region = coveringRegion(fromRect);
    if (region.isEmpty())
        return;
    context.saveGState();
    context.clipToRect(inRect);
    // The closure holds copies of `make` and `region`, because it may run after this call has
    // returned and its references are gone. A failed rendering then yields a null image, as there
    // is no caller left to tell.
    context.drawImageWhenWritten(placedRegion(region, inRect, fromRect), region.width,
                                 region.height, [make, region] {
                                     const std::optional<Image> bitmap =
                                         createImage(make(), region.toRect());
                                     return bitmap ? *bitmap : Image();
                                 });
    context.restoreGState();
}

} // namespace pf
