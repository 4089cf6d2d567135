// KVLayer: making the offscreen surface, drawing it back and reading it as a filter image.
#include "model/images/KVLayer.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>

namespace {
// Every system this program runs on has layers; kept as a name for what the choice depends on.
constexpr bool systemIsLeopardOrLater = true;
} // namespace

// Without a surface, context() returns nullptr, drawAtPoint() does nothing and both image methods
// return empty results, so a default-made layer can be used without a check first.
KVLayer::KVLayer() = default;
KVLayer::~KVLayer() = default;

KVLayer::KVLayer(pf::Size size, const std::shared_ptr<KVColorProfile>& colorProfile,
                 bool useCGLayer, const pf::GraphicsContext* fromContext, float resolution)
    : _size(size), _useCgLayer(useCGLayer && systemIsLeopardOrLater && fromContext) {
    // A point is 1/72 inch, so 144 dots per inch gives a scale of 2 and 72 gives 1.
    const double scale = resolution / 72.0;
    if (_useCgLayer) {
        _colorSpace = colorProfile;
        // Dereferencing fromContext relies on _useCgLayer, which is true only when a destination
        // was given.
        _surface = std::make_unique<pf::OffscreenSurface>(*fromContext, size, scale);
    } else {
        const bool rgb = !colorProfile || colorProfile->space() == KVColorProfile::SpaceRGB;
        _surface = std::make_unique<pf::OffscreenSurface>(
            size, scale,
            rgb ? pf::OffscreenSurface::Content::ColorAlpha : pf::OffscreenSurface::Content::Color);
        // Replaces the size in points by the pixel size: 100 x 50 points at scale 2 becomes 200 x
        // 100, unless the surface had to lower its scale.
        _size = pf::Size(float(_surface->pixelsWide()), float(_surface->pixelsHigh()));
    }
    // Read back from the surface, not taken from the local scale, because ciimage() must divide by
    // the scale really in use.
    _scale = static_cast<float>(_surface->scale());
}

pf::GraphicsContext* KVLayer::context() {
    return _surface ? &_surface->context() : nullptr;
}

void KVLayer::clipToRect(const pf::Rect& rect) {
    _clipRect = rect;
    _useClipRect = true;
}

void KVLayer::drawAtPoint(pf::Point point, pf::GraphicsContext& destination) {
    if (!_surface || !_surface->isValid())
        return;
    // The clip has to be set before the surface is drawn, or it would not limit that drawing.
    if (_useClipRect)
        destination.clipToRect(_clipRect);
    _surface->drawAtPoint(destination, point);
}

pf::FilterImage KVLayer::ciimage() {
    if (!_surface || !_surface->isValid())
        return {};
    pf::Image pixels = _surface->image();
    if (pixels.isNull()) {
        // Recorded vectors: play them into pixels of the same size first.
        pf::OffscreenSurface bitmap(_surface->coveredSize(), _surface->scale());
        _surface->drawAtPoint(bitmap.context(), pf::Point());
        pixels = bitmap.image();
    }
    const pf::FilterImage image = pf::FilterImage::fromImage(pixels);
    // Layer mode ends here: its image stays in pixels and a stored clip is not applied.
    if (_useCgLayer)
        return image;
    const pf::FilterImage inPoints =
        image.transformed(pf::AffineTransform::scaling(1.0 / _scale, 1.0 / _scale));
    if (!_useClipRect)
        return inPoints;
    // Cropping comes after scaling because the clip is compared with an image already back in
    // points; at scale 2, pixel 200 lies at point 100.
    return inPoints.cropped(pf::FilterRect(_clipRect));
}

pf::Image KVLayer::image() {
    if (!_surface || !_surface->isValid())
        return {};
    return _surface->image();
}
