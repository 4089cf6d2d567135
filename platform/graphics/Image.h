// A bitmap: premultiplied ARGB32 pixels (cairo's and QImage's shared layout) with a resolution.
#pragma once

#include "platform/graphics/Size.h"

#include <QImage>
#include <cstdint>

namespace pf {

// Pixels are 32-bit words 0xAARRGGBB in native byte order, colour premultiplied by alpha, rows
// top to bottom. Copies share the pixels until one is written (Qt's implicit sharing).
class Image {
public:
    static constexpr double DefaultResolution = 72.0;
    // Largest pixel count an image is made with: 16384 x 16384 (1 GiB of pixels).
    static constexpr int64_t MaxPixelCount = int64_t{16384} * 16384;

    // The null image: no pixels.
    Image() = default;
    // A transparent image; a non-positive extent or one over MaxPixelCount gives the null image.
    Image(int pixelsWide, int pixelsHigh, double resolution = DefaultResolution);
    // Shares `image` when it is already premultiplied ARGB32, converts it otherwise. The
    // resolution comes from the image's dots per metre when set, else 72.
    explicit Image(const QImage& image);
    Image(const QImage& image, double resolution);

    bool isNull() const { return _image.isNull(); }
    int pixelsWide() const { return _image.width(); }
    int pixelsHigh() const { return _image.height(); }
    int bytesPerRow() const { return static_cast<int>(_image.bytesPerLine()); }
    // Pixels per inch; 72 means one pixel per point.
    double resolution() const { return _resolution; }
    void setResolution(double resolution);
    // Extent in points: pixels * 72 / resolution.
    Size size() const;
    // The extent in points of so many pixels at `resolution` (72 when it is not a positive
    // finite number), for pixels held elsewhere.
    static Size pointSize(int pixelsWide, int pixelsHigh, double resolution);

    // The pixel at (x, y) from the top left; 0 outside the image.
    uint32_t pixelAt(int x, int y) const;
    // Refused on a temporary image, whose pixels may go with it.
    const uint8_t* constBits() const& { return _image.constBits(); }
    const uint8_t* constBits() const&& = delete;
    // Writable pixels; detaches from any other holder first.
    uint8_t* bits() { return _image.bits(); }

    // The pixels as a QImage, shared without copying (Qt's implicit sharing).
    QImage qImage() const { return _image; }

private:
    QImage _image;
    double _resolution = DefaultResolution;
};

} // namespace pf
