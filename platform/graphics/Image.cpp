// The bitmap image: construction, pixel access and sharing with QImage and cairo.
#include "platform/graphics/Image.h"

#include <cmath>

namespace pf {

namespace {

constexpr double InchesPerMetre = 39.37007874015748;

bool validResolution(double resolution) {
    return std::isfinite(resolution) && resolution > 0.0;
}

} // namespace

Image::Image(int pixelsWide, int pixelsHigh, double resolution) {
    if (pixelsWide <= 0 || pixelsHigh <= 0 || int64_t{pixelsWide} * pixelsHigh > MaxPixelCount)
        return;
    _image = QImage(pixelsWide, pixelsHigh, QImage::Format_ARGB32_Premultiplied);
    if (!_image.isNull())
        _image.fill(Qt::transparent);
    setResolution(resolution);
}

Image::Image(const QImage& image) {
    _image = image.format() == QImage::Format_ARGB32_Premultiplied
                 ? image
                 : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMetre = image.dotsPerMeterX();
    setResolution(dotsPerMetre > 0 ? dotsPerMetre / InchesPerMetre : DefaultResolution);
}

Image::Image(const QImage& image, double resolution) : Image(image) {
    setResolution(resolution);
}

void Image::setResolution(double resolution) {
    _resolution = validResolution(resolution) ? resolution : DefaultResolution;
}

Size Image::size() const {
    const double scale = 72.0 / _resolution;
    return {static_cast<float>(pixelsWide() * scale), static_cast<float>(pixelsHigh() * scale)};
}

uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelsWide() || y >= pixelsHigh())
        return 0;
    return reinterpret_cast<const uint32_t*>(_image.constScanLine(y))[x];
}

cairo_surface_t* Image::createCairoSurface() const {
    if (_image.isNull())
        return nullptr;
    // cairo only reads: the const pixels stay shared with every other holder. The surface
    // keeps a copy of the QImage handle so the pixels live as long as it does.
    auto* holder = new QImage(_image);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<uchar*>(holder->constBits()), CAIRO_FORMAT_ARGB32, holder->width(),
        holder->height(), static_cast<int>(holder->bytesPerLine()));
    // cairo refuses images wider or taller than 32767 pixels, which QImage allows.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        delete holder;
        return nullptr;
    }
    static cairo_user_data_key_t key;
    cairo_surface_set_user_data(surface, &key, holder,
                                [](void* data) { delete static_cast<QImage*>(data); });
    return surface;
}

Image Image::fromCairoSurface(cairo_surface_t* surface, double resolution) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return {};
    cairo_surface_flush(surface);
    const uchar* data = cairo_image_surface_get_data(surface);
    if (!data)
        return {};
    // The QImage holds a reference on the surface and drops it when the last copy goes. Made
    // over const data, it never writes into the surface: the first write through Image::bits()
    // copies into Qt's own buffer.
    cairo_surface_reference(surface);
    QImage image(
        data, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
        cairo_image_surface_get_stride(surface), QImage::Format_ARGB32_Premultiplied,
        [](void* s) { cairo_surface_destroy(static_cast<cairo_surface_t*>(s)); }, surface);
    Image result;
    result._image = image;
    result.setResolution(resolution);
    return result;
}

} // namespace pf
