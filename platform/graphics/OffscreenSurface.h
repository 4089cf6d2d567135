// A temporary drawing surface of a size in points at a scale: a bitmap, or a surface like a
// destination's own. Shape gradients, filtered shapes and render layers all draw through it.
#pragma once

#include "platform/filters/FilterRaster.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Surface.h"

#include <cstdint>

namespace pf {

// The user space of `context()` is in points, y up, with (0, 0) at the bottom left of the
// surface; each point covers `scale()` pixels. Sizes are bounded: when size x scale would exceed
// MaxPixelCount pixels or MaxSide pixels on a side, the scale is lowered until it fits (the
// surface then covers the same points with fewer pixels). A size that rounds to no pixel at all
// gives an invalid surface (isValid() false) whose context draws nowhere and which draws back
// nothing.
class OffscreenSurface : public Surface {
public:
    // Its pixels become filter images (a render layer's filters): no more than a raster holds.
    static constexpr int64_t MaxPixelCount = FilterRaster::MaxPixelCount;
    static constexpr int MaxSide = 16384;

    enum class Content { ColorAlpha, Color };

    // The largest scale not above `scale` at which `size` points stay within the limits; 0 for
    // an empty or non-finite size or a scale that is not positive.
    static double boundedScale(Size size, double scale);

    // A bitmap of round(width x scale) by round(height x scale) pixels, transparent (ColorAlpha)
    // or opaque black (Color, no alpha).
    OffscreenSurface(Size size, double scale, Content content = Content::ColorAlpha);
    // A surface like the one `destination` draws into, of the same pixel size as the bitmap
    // form: an image for a raster destination, a recording of vectors for PDF and PostScript.
    OffscreenSurface(const GraphicsContext& destination, Size size, double scale);

    // Pixels per point after bounding.
    double scale() const { return _scale; }
    int pixelsWide() const { return _pixelsWide; }
    int pixelsHigh() const { return _pixelsHigh; }
    // The area covered, in points: the pixel size divided by the scale.
    Size coveredSize() const;
    // True when the surface holds pixels (and image() gives them).
    bool isRaster() const;

    // The pixels drawn so far, opaque when the surface has no alpha; null when the surface holds
    // vectors or is invalid.
    Image image();

    // Draws the surface into `destination` covering (point, coveredSize()) with the destination's
    // clip, alpha, blend mode and shadow; a vector surface stays vectors.
    void drawAtPoint(GraphicsContext& destination, Point point);

private:
    void create(CairoSurfaceHandle surface);

    double _scale = 0.0;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    Content _content = Content::ColorAlpha;
};

} // namespace pf
