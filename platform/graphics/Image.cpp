// The bitmap image: construction, pixel access and sharing with QImage.
#include "platform/graphics/Image.h"

#include <cmath>

namespace pf {

namespace {

// Makes images in premultiplied ARGB32, so that pixelAt can read a row as 32-bit words. Both
// constructors that take pixels pass their resolution through setResolution, which replaces zero,
// negative or non-finite values with the default. Later size conversions can thus divide by it.
constexpr double InchesPerMetre = 39.37007874015748;

bool validResolution(double resolution) {
    return std::isfinite(resolution) && resolution > 0.0;
}

} // namespace

Image::Image(int pixelsWide, int pixelsHigh, double resolution) {
    // The product is taken in 64 bits: 65536 x 65536 would overflow an int before the limit was
    // tested.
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
    // 11811 dots per metre give about 300 per inch.
    setResolution(dotsPerMetre > 0 ? dotsPerMetre / InchesPerMetre : DefaultResolution);
}

Image::Image(const QImage& image, double resolution) : Image(image) {
    // Overrides what the delegated constructor read from the image, so an invalid value here gives
    // 72, not the image's own resolution.
    setResolution(resolution);
}

void Image::setResolution(double resolution) {
    _resolution = validResolution(resolution) ? resolution : DefaultResolution;
}

Size Image::size() const {
    return pointSize(pixelsWide(), pixelsHigh(), _resolution);
}

Size Image::pointSize(int pixelsWide, int pixelsHigh, double resolution) {
    const double scale = 72.0 / (validResolution(resolution) ? resolution : DefaultResolution);
    return {static_cast<float>(pixelsWide * scale), static_cast<float>(pixelsHigh * scale)};
}

uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelsWide() || y >= pixelsHigh())
        return 0;
    return reinterpret_cast<const uint32_t*>(_image.constScanLine(y))[x];
}

} // namespace pf
