// Image input items.
#include "inspector/filters/KvUiImage.h"

#include "platform/filters/FilterContext.h"

namespace {

// Converts between an upright bitmap and the filter's top-down image by mirroring: y becomes
// height - y.
pf::AffineTransform flippedWithin(double height) {
    return pf::AffineTransform(1, 0, 0, -1, 0, height);
}

} // namespace

void KvUiImage::setData(const pf::Image& image) {
    _bmpImage = image;
    updateFilterValue();
}

pf::FilterValue KvUiImage::filterValue() const {
    if (_bmpImage.isNull())
        return {};
    return pf::FilterImage::fromImage(_bmpImage).transformed(flippedWithin(_bmpImage.pixelsHigh()));
}

void KvUiImage::setFilterValue(const pf::FilterValue& value) {
    // Cleared first, so that an unusable value or a failed rendering leaves no old picture.
    _bmpImage = pf::Image();
    const auto* image = std::get_if<pf::FilterImage>(&value);
    if (!image || image->isEmpty() || image->extent().isInfinite())
        return;
    const pf::FilterRect extent = image->extent();
    // Maps the extent onto itself: with y 10 and height 20, 10 becomes 30 and 30 becomes 10.
    const pf::FilterImage upright = image->transformed(flippedWithin(2 * extent.y + extent.height));
    if (std::optional<pf::Image> pixels = pf::FilterContext::createImage(upright, extent))
        _bmpImage = *pixels;
}
