// Bordered bitmaps of an image and the pixel size tracing works at.
#include "import/tracing/ImageTracing.h"

#include "import/tracing/BorderedRows.h"

#include "platform/graphics/Image.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Border = pw::TracingBorder;

// Calls write(pixel, samples) with each premultiplied ARGB pixel of the image and the samples of
// the bordered bitmap's pixel it lands on; image row 0 (the top) lands on bordered row 2.
template <typename Write>
void copyIntoBorder(const pf::Image& image, pw::SampleBitmap& bordered, Write write) {
    for (int y = 0; y < image.pixelsHigh(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.qImage().constScanLine(y));
        for (int x = 0; x < image.pixelsWide(); ++x)
            write(row[x], bordered.pixel(x + Border, y + Border));
    }
}

pw::SampleBitmap borderedBitmap(const pf::Image& image, int samplesPerPixel, uint8_t fill) {
    return pw::SampleBitmap(image.pixelsWide() + 2 * Border, image.pixelsHigh() + 2 * Border,
                            samplesPerPixel, fill);
}

} // namespace

namespace pw {

QSize tracedPixelSize(int wide, int high) {
    wide = std::max(wide, 0);
    high = std::max(high, 0);
    if (int64_t{wide} * high <= MaxTracedPixels)
        return {wide, high};
    // Flooring each scaled side keeps the product within the bound, unless a side had to be
    // raised to one pixel: then the other takes the whole bound.
    const double scale = std::sqrt(double(MaxTracedPixels) / (double(wide) * double(high)));
    int w = std::max(1, int(std::floor(wide * scale)));
    int h = std::max(1, int(std::floor(high * scale)));
    if (int64_t{w} * h > MaxTracedPixels) {
        if (h == 1)
            w = int(MaxTracedPixels);
        else
            h = int(MaxTracedPixels);
    }
    return {w, h};
}

double largestTracingResolution(pf::Size size, double upTo) {
    const double wide = std::max(0.0, double(size.width)) / 72.0;
    const double high = std::max(0.0, double(size.height)) / 72.0;
    const auto fits = [&](double resolution) {
        return std::ceil(wide * resolution) * std::ceil(high * resolution) <=
               double(MaxTracedPixels);
    };
    if (!std::isfinite(wide * high) || wide * high <= 0.0 || fits(upTo))
        return upTo;
    double resolution = std::sqrt(double(MaxTracedPixels) / (wide * high));
    while (!fits(resolution))
        resolution *= 0.999;
    return resolution;
}

} // namespace pw

pw::SampleBitmap eightBitImageRep(const pf::Image& image) {
    pw::SampleBitmap bordered = borderedBitmap(image, 1, 255);
    copyIntoBorder(image, bordered, [](uint32_t argb, uint8_t* grey) {
        // Premultiplied colour over white: c + (255 - alpha).
        const int cover = 255 - qAlpha(argb);
        const int red = qRed(argb) + cover;
        const int green = qGreen(argb) + cover;
        const int blue = qBlue(argb) + cover;
        *grey = uint8_t((299 * red + 587 * green + 114 * blue + 500) / 1000);
    });
    return bordered;
}

pw::SampleBitmap twentyFourBitImageRep(const pf::Image& image) {
    pw::SampleBitmap bordered = borderedBitmap(image, 4, 0);
    const QImage pixels = image.qImage();
    pw::BorderedRows rows(pixels);
    const size_t rowBytes = size_t(rows.pixelsWide()) * 4;
    for (int y = 0; y < rows.pixelsHigh(); ++y)
        std::copy_n(rows.row(y), rowBytes, bordered.pixel(0, y));
    return bordered;
}
