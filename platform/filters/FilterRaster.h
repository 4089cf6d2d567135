// Float pixels of the filter working space: premultiplied linear RGBA on the integer grid.
#pragma once

#include "platform/filters/FilterRect.h"

#include <cstdint>

namespace pf {

// One premultiplied pixel in the linear working space; colour components lie in 0..alpha for
// ordinary pixels, though filters may overshoot before the final conversion clamps them.
// `FilterPixel{}` is transparent; a pixel declared without an initialiser is not initialised,
// so that large rasters can be allocated without touching their memory.
struct FilterPixel {
    float r;
    float g;
    float b;
    float a;

    friend constexpr bool operator==(const FilterPixel&, const FilterPixel&) = default;
};

// A block of whole pixels of the working space, y up: pixel (x, y) covers [x, x+1] x [y, y+1].
struct PixelRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr int maxX() const { return x + width; }
    constexpr int maxY() const { return y + height; }
    constexpr int64_t pixelCount() const {
        return isEmpty() ? 0 : static_cast<int64_t>(width) * height;
    }
    constexpr FilterRect toRect() const {
        return {double(x), double(y), double(width), double(height)};
    }

    friend constexpr bool operator==(const PixelRegion&, const PixelRegion&) = default;
};

// The smallest block of whole pixels covering `r`, clamped to +-2^29 so that an infinite or
// huge rectangle stays representable; an empty rectangle gives an empty region.
PixelRegion coveringRegion(const FilterRect& r);
// The common part of two regions (empty when they do not overlap).
PixelRegion intersection(const PixelRegion& a, const PixelRegion& b);
// Grown by `d` pixels on every side.
PixelRegion outset(const PixelRegion& r, int d);

// A raster covering one region. Row 0 is the BOTTOM row (y = region.y), as the working space is
// y up. Copies copy the pixels. Large pixel blocks are recycled between rasters: filter steps
// allocate and drop rasters of the same size over and over, and fresh pages cost more than the
// work done in them (measured: two thirds of a colour pass on a 2,000 x 2,000 image).
class FilterRaster {
public:
    // Largest raster any filter step allocates: 8192 x 8192 pixels (1 GiB of floats). Asking for
    // more throws FilterError, so a hostile size fails cleanly instead of exhausting memory.
    static constexpr int64_t MaxPixelCount = int64_t{8192} * 8192;

    FilterRaster() = default;
    // A transparent raster. Throws FilterError when the region holds more than MaxPixelCount
    // pixels.
    explicit FilterRaster(const PixelRegion& region);
    // A raster whose pixels the caller will all write before reading (same limit).
    static FilterRaster uninitialized(const PixelRegion& region);

    FilterRaster(const FilterRaster& other);
    FilterRaster& operator=(const FilterRaster& other);
    FilterRaster(FilterRaster&& other) noexcept;
    FilterRaster& operator=(FilterRaster&& other) noexcept;
    ~FilterRaster();

    const PixelRegion& region() const { return _region; }
    int width() const { return _region.width; }
    int height() const { return _region.height; }
    bool isEmpty() const { return _region.isEmpty(); }

    // Row by index from the bottom (0 .. height - 1).
    FilterPixel* row(int index) { return _pixels + static_cast<size_t>(index) * width(); }
    const FilterPixel* row(int index) const {
        return _pixels + static_cast<size_t>(index) * width();
    }
    // Pixel by working-space coordinates; must lie inside the region.
    FilterPixel& at(int x, int y) { return row(y - _region.y)[x - _region.x]; }
    const FilterPixel& at(int x, int y) const { return row(y - _region.y)[x - _region.x]; }
    // Pixel by working-space coordinates; transparent outside the region.
    FilterPixel pixelAt(int x, int y) const;

    // Moves the raster by whole pixels without touching its pixels.
    void translate(int dx, int dy) {
        _region.x += dx;
        _region.y += dy;
    }
    // Copies the overlapping pixels of `source` into this raster (others are left alone).
    void copyFrom(const FilterRaster& source);
    // Sets every pixel outside `keep` (working-space coordinates) to transparent.
    void clearOutside(const PixelRegion& keep);

private:
    void allocate(const PixelRegion& region);
    void release();

    PixelRegion _region;
    FilterPixel* _pixels = nullptr;
    size_t _capacity = 0;
};

} // namespace pf
