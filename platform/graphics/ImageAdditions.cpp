// Image tiling, conversion and encoding.
#include "platform/graphics/ImageAdditions.h"

#include "platform/graphics/GraphicsContext.h"

#include <QBuffer>
#include <QImageWriter>

#include <cairo.h>

#include <cmath>

namespace pf {

namespace {

// Repeats an image over an area, copies cairo image surfaces into images and encodes images
// through Qt. Tiling works in points: the source part is cut out in pixels once, then drawn into
// each rectangle that tileRects lays out. Null images are turned away before anything is drawn or
// encoded.
bool isPositiveAndFinite(float value) {
    return std::isfinite(value) && value > 0.0f;
}

// The source part of the image in pixels, or the whole image for an empty source.
Image sourcePart(const Image& image, const Rect& source) {
    if (source.size.width <= 0.0f || source.size.height <= 0.0f)
        return image;
    const double scale = image.resolution() / 72.0;
    // The start rounds down and the extent up to whole pixels: at 144 per inch, a source at 10.25
    // points and 5.25 wide starts at pixel 20 and is 11 wide.
    const QRect pixels(int(std::floor(source.origin.x * scale)),
                       int(std::floor(source.origin.y * scale)),
                       int(std::ceil(source.size.width * scale)),
                       int(std::ceil(source.size.height * scale)));
    return Image(image.qImage().copy(pixels), image.resolution());
}

} // namespace

std::vector<Rect> tileRects(Size area, Size tile) {
    if (!isPositiveAndFinite(tile.width) || !isPositiveAndFinite(tile.height) ||
        !isPositiveAndFinite(area.width) || !isPositiveAndFinite(area.height))
        return {};
    // An area 100 wide with tiles of 30 takes 4 columns, at 0, 30, 60 and 90.
    const double columns = std::ceil(double(area.width) / tile.width);
    const double rows = std::ceil(double(area.height) / tile.height);
    // Compared as doubles, before the casts below, since a huge count would not fit a long.
    if (columns * rows > double(MaxTileCount))
        return {};
    std::vector<Rect> tiles;
    tiles.reserve(size_t(columns * rows));
    // Each position is multiplied out from its index, so rounding errors do not add up across the
    // tiles.
    for (long column = 0; column < long(columns); ++column)
        for (long row = 0; row < long(rows); ++row)
            tiles.emplace_back(float(column * double(tile.width)), float(row * double(tile.height)),
                               tile.width, tile.height);
    return tiles;
}

void tileImageInRect(GraphicsContext& context, const Image& image, const Rect& area,
                     const Rect& source, BlendMode operation, float fraction) {
    if (image.isNull())
        return;
    // Must agree with the test in sourcePart, or the tile size would belong to another part than
    // the one drawn.
    const bool whole = source.size.width <= 0.0f || source.size.height <= 0.0f;
    const Size tile = whole ? image.size() : source.size;
    const Image part = sourcePart(image, source);
    context.saveGState();
    context.setBlendMode(operation);
    context.setAlpha(fraction);
    for (const Rect& rect : tileRects(area.size, tile))
        context.drawImage(rect, part);
    context.restoreGState();
}

Image imageFromSurface(cairo_surface_t* surface) {
    // Only image surfaces report a pixel width and height.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return {};
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    Image image(width, height);
    if (image.isNull())
        return image;
    // The target draws straight into the image's own pixels, so the image must outlive it and the
    // row length must be the image's. Painting through cairo also converts surfaces of other pixel
    // formats.
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, width, height, image.bytesPerRow());
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Drawing still pending must reach the pixels before they are read as an image.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    return image;
}

bool writeToTiffFile(const Image& image, const QString& path) {
    if (image.isNull())
        return false;
    QImageWriter writer(path, "tiff");
    return writer.write(image.qImage());
}

QByteArray representationUsingType(const Image& image, const QByteArray& format,
                                   const QVariantMap& properties) {
    if (image.isNull())
        return {};
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    const QVariant factor = properties.value(QStringLiteral("compressionFactor"));
    // 0.8 becomes quality 80 and 1.7 is held to 100; without the property the writer keeps its
    // default.
    if (factor.isValid())
        writer.setQuality(int(std::lround(std::clamp(factor.toDouble(), 0.0, 1.0) * 100)));
    // Bytes written before a failure are dropped, so a caller never gets part of a picture.
    if (!writer.write(image.qImage()))
        return {};
    return encoded;
}

} // namespace pf
