// Offscreen bitmaps and destination-like surfaces, bounded in size.
#include "platform/graphics/OffscreenSurface.h"

#include "platform/graphics/CairoInterop.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace pf {

// Turns a size in points into a bounded pixel size, holds a cairo surface of that size, and gives
// its content back as an Image or draws it into another context. Both constructors bound the scale
// first, round the sides with it, and then either fail or pass a new surface to create, which
// attaches it. Everything after that works from the scale and pixel counts set there, so image and
// drawAtPoint check validity before they touch the surface.
double OffscreenSurface::boundedScale(Size size, double scale) {
    const double w = size.width, h = size.height;
    if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0 && std::isfinite(scale) &&
          scale > 0))
        return 0.0;
    double bounded = scale;
    // A width of 32768 points at scale 1 is cut to 16384 / 32768 = 0.5 here.
    bounded = std::min(bounded, MaxSide / w);
    bounded = std::min(bounded, MaxSide / h);
    // The pixel count grows with the square of the scale, hence the root.
    bounded = std::min(bounded, std::sqrt(double(MaxPixelCount) / (w * h)));
    // Rounding up a side must not push it past the limits again.
    while (bounded > 0 &&
           (std::lround(w * bounded) > MaxSide || std::lround(h * bounded) > MaxSide ||
            double(std::lround(w * bounded)) * double(std::lround(h * bounded)) >
                double(MaxPixelCount)))
        bounded *= 0.999;
    return bounded;
}

OffscreenSurface::OffscreenSurface(Size size, double scale, Content content)
    : _scale(boundedScale(size, scale)), _content(content) {
    _pixelsWide = static_cast<int>(std::lround(size.width * _scale));
    _pixelsHigh = static_cast<int>(std::lround(size.height * _scale));
    // A side of 0.4 points at scale 1 rounds to 0 pixels and ends here.
    if (_pixelsWide <= 0 || _pixelsHigh <= 0) {
        fail("Offscreen surface of no pixels");
        return;
    }
    create(CairoSurfaceHandle(cairo_image_surface_create(
        content == Content::Color ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, _pixelsWide,
        _pixelsHigh)));
}

OffscreenSurface::OffscreenSurface(const GraphicsContext& destination, Size size, double scale)
    : _scale(boundedScale(size, scale)) {
    _pixelsWide = static_cast<int>(std::lround(size.width * _scale));
    _pixelsHigh = static_cast<int>(std::lround(size.height * _scale));
    if (_pixelsWide <= 0 || _pixelsHigh <= 0) {
        fail("Offscreen surface of no pixels");
        return;
    }
    cairo_surface_t* target = cairo_get_target(destination.cairoContext());
    create(CairoSurfaceHandle(
        cairo_surface_create_similar(target, CAIRO_CONTENT_COLOR_ALPHA, _pixelsWide, _pixelsHigh)));
}

void OffscreenSurface::create(CairoSurfaceHandle surface) {
    // The height passed is what the whole pixels cover, not what was asked for: 10.3 points at
    // scale 1 make 10 pixels, so 10 points.
    attach(std::move(surface), _pixelsHigh / _scale, _scale);
}

Size OffscreenSurface::coveredSize() const {
    // The scale is 0 when boundedScale refused the size, and the divisions below need it positive.
    if (!(_scale > 0))
        return {};
    return {static_cast<float>(_pixelsWide / _scale), static_cast<float>(_pixelsHigh / _scale)};
}

bool OffscreenSurface::isRaster() const {
    return isValid() && cairo_surface_get_type(_surface.get()) == CAIRO_SURFACE_TYPE_IMAGE;
}

Image OffscreenSurface::image() {
    if (!isRaster())
        return {};
    // The format is read from the surface itself, since the constructor that takes a destination
    // leaves that choice to cairo. With 72 points to the inch, scale 2 gives 144 pixels per inch.
    if (cairo_image_surface_get_format(_surface.get()) == CAIRO_FORMAT_ARGB32)
        return imageFromCairoSurface(_surface.get(), _scale * 72.0);
    // No alpha: the fourth byte is undefined, so read the pixels as opaque.
    cairo_surface_flush(_surface.get());
    const QImage opaque(cairo_image_surface_get_data(_surface.get()), _pixelsWide, _pixelsHigh,
                        cairo_image_surface_get_stride(_surface.get()), QImage::Format_RGB32);
    // The QImage above only borrows cairo's memory; the conversion makes a copy that no longer
    // depends on the surface.
    return Image(opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied), _scale * 72.0);
}

void OffscreenSurface::drawAtPoint(GraphicsContext& destination, Point point) {
    if (!isValid())
        return;
    destination.drawSurface(Rect(point, coveredSize()), _surface.get(), _pixelsWide, _pixelsHigh);
}

} // namespace pf
