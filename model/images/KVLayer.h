// KVLayer: a temporary offscreen drawing surface in points at an output resolution, drawn back
// into its destination afterwards.
#pragma once

#include "model/color/KVColorProfile.h"

#include "platform/filters/FilterImage.h"
#include "platform/graphics/OffscreenSurface.h"
#include "platform/graphics/Rect.h"

#include <memory>

namespace pf {
class GraphicsContext;
}

// Lives for one drawing: made, drawn into through context(), drawn back, dropped. Two kinds:
// - layer: a surface like the destination's own (pixels for a raster destination, recorded
//   vectors for PDF and PostScript), `_size` the requested size in points;
// - bitmap: pixels of round(width x scale) by round(height x scale), `_size` that pixel size,
//   with alpha when the profile's space is RGB and opaque (starting black) otherwise.
// Shape drawing makes its gradient and filter bitmaps through the bitmap kind.
//
// Sizes are bounded like every offscreen surface: too many pixels lower the scale, no pixels
// at all give a layer whose context draws nowhere and which draws back nothing.
class KVLayer {
public:
    // Zero size, no surface, scale 1, no clip.
    KVLayer();
    // `size` in points, `resolution` in dots per inch (scale = resolution / 72). Layer mode only
    // when asked for and a destination is given; bitmap mode otherwise. A null profile counts
    // as RGB.
    KVLayer(pf::Size size, const std::shared_ptr<KVColorProfile>& colorProfile, bool useCGLayer,
            const pf::GraphicsContext* fromContext, float resolution);
    KVLayer(const KVLayer&) = delete;
    KVLayer& operator=(const KVLayer&) = delete;
    ~KVLayer();

    // The drawing context, in points, y up from the bottom left of the surface; nullptr for a
    // layer made by the default constructor.
    pf::GraphicsContext* context();
    // Layer mode: the requested size in points; bitmap mode: the pixel size.
    pf::Size size() const { return _size; }
    // Pixels per point (resolution / 72, lowered when the size was bounded).
    float scale() const { return _scale; }
    bool usesLayer() const { return _useCgLayer; }

    // Stores a clip for drawing back.
    void clipToRect(const pf::Rect& rect);
    // Draws the surface into `destination` with its bottom left corner at `point`, covering the
    // requested size in points, clipped to the clip when one is set (the clip stays in force in
    // the destination afterwards).
    void drawAtPoint(pf::Point point, pf::GraphicsContext& destination);
    // The surface's pixels as a filter image: in layer mode in pixels, in bitmap mode scaled
    // back to points and cropped to the clip when one is set. Empty when there are no pixels.
    pf::FilterImage ciimage();
    // The surface's pixels, one per pixel of the surface (top row the surface's top): what a
    // bitmap holds, unscaled. The null image for a layer of vectors or no surface.
    pf::Image image();

private:
    pf::Size _size;
    std::unique_ptr<pf::OffscreenSurface> _surface; // gives the context
    bool _useCgLayer = false;
    float _scale = 1.0f;
    pf::Rect _clipRect;
    bool _useClipRect = false;
    std::shared_ptr<KVColorProfile> _colorSpace; // layer mode: the profile of the surface
};
