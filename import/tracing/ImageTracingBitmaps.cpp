// Bordered bitmaps of an image and the pixel size tracing works at.
#include "import/tracing/ImageTracing.h"

#include "import/tracing/BorderedRows.h"

#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>

namespace {

// The bitmap whose rows are `rows`, copied whole.
template <typename Rows>
pw::SampleBitmap copiedRows(Rows& rows) {
    pw::SampleBitmap bitmap(rows.pixelsWide(), rows.pixelsHigh(), Rows::SamplesPerPixel);
    const size_t rowSamples = size_t(rows.pixelsWide()) * Rows::SamplesPerPixel;
    for (int y = 0; y < rows.pixelsHigh(); ++y)
        std::copy_n(rows.row(y), rowSamples, bitmap.pixel(0, y));
    return bitmap;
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
    const QImage pixels = image.qImage();
    pw::BorderedGreyRows rows(pixels);
    return copiedRows(rows);
}

pw::SampleBitmap twentyFourBitImageRep(const pf::Image& image) {
    const QImage pixels = image.qImage();
    pw::BorderedRows rows(pixels);
    return copiedRows(rows);
}
