// Conveniences on images: tiling into a context, an image from a drawing surface, encoding.
#pragma once

#include "platform/graphics/BlendMode.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace pf {

class GraphicsContext;

// Most tiles one tiling draws; more give none (a tiny tile over a large area).
constexpr long MaxTileCount = 1L << 20;

// The rectangles one tiling draws, column by column: x = 0, w, 2w, ... while below the area's
// width, and in each column y = 0, h, 2h, ... while below its height, each w x h. The last
// column and row may reach beyond the area. No tiles for a tile or area whose width or height
// is zero, negative or not finite, or for more than MaxTileCount tiles.
std::vector<Rect> tileRects(Size area, Size tile);

// Draws the `source` part of `image` (points; empty: the whole image) into each tile of the
// area's size from (0, 0) of the context's user space, with `operation` and opacity `fraction`.
void tileImageInRect(GraphicsContext& context, const Image& image, const Rect& area,
                     const Rect& source, BlendMode operation, float fraction);

// A new image of the surface's pixel extent holding what it shows; the null image for a null
// surface or one without a pixel extent.
Image imageFromSurface(cairo_surface_t* surface);

// Writes the image as a TIFF file at `path` (not atomically); false when that fails.
bool writeToTiffFile(const Image& image, const QString& path);

// The image encoded in `format` ("png", "jpeg", "tiff", "bmp"); "compressionFactor" (0 to 1)
// in `properties` sets the quality where the format has one. Empty when the format is unknown
// or encoding fails.
QByteArray representationUsingType(const Image& image, const QByteArray& format,
                                   const QVariantMap& properties = {});

} // namespace pf
