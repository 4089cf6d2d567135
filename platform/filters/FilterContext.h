// Turns filter images into bitmaps and draws them into graphics contexts.
#pragma once

#include "platform/filters/FilterImage.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"

#include <functional>
#include <optional>

namespace pf {

class GraphicsContext;

class FilterContext {
public:
    // The pixels of `fromRect` (working space, widened to whole pixels) as an sRGB bitmap, its
    // top row the highest y, tagged with `resolution`. Nothing when the region is empty or the
    // rendering fails (too large); the failure is logged.
    static std::optional<Image> createImage(const FilterImage& image, const FilterRect& fromRect,
                                            double resolution = Image::DefaultResolution);

    // Draws the part `fromRect` of `image` into `inRect` (user space of `context`), each working
    // pixel covering inRect.width / fromRect.width units, clipped to `inRect`. Answers false,
    // drawing nothing, when nothing could be rendered.
    static bool drawImage(GraphicsContext& context, const FilterImage& image, const Rect& inRect,
                          const FilterRect& fromRect);
    // The same with the image that `make` gives, made only when a PDF or PostScript target
    // writes its page (GraphicsContext::drawImageWhenWritten).
    static void drawImageWhenWritten(GraphicsContext& context,
                                     const std::function<FilterImage()>& make,
                                     const Rect& inRect, const FilterRect& fromRect);
};

} // namespace pf
