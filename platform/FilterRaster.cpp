// Float rasters of the filter working space and the pixel-region arithmetic they use.
#include "platform/FilterRaster.h"

#include "platform/FilterError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pf {

namespace {
// Bound on region coordinates, applied while the value is still a double, because converting a
// double beyond the range of int is undefined.
constexpr double RegionLimit = 1 << 30;

int clampedFloor(double v) {
    return static_cast<int>(std::clamp(std::floor(v), -RegionLimit, RegionLimit));
}
int clampedCeil(double v) {
    return static_cast<int>(std::clamp(std::ceil(v), -RegionLimit, RegionLimit));
}
} // namespace

// Rounds outwards so that partly covered pixels are included: a span from 0.5 to 2.5 becomes
// pixels 0 to 3, a width of 3.
PixelRegion coveringRegion(const FilterRect& r) {
    if (r.isEmpty())
        return {};
    const int x0 = clampedFloor(r.x);
    const int y0 = clampedFloor(r.y);
    const int x1 = clampedCeil(r.maxX());
    const int y1 = clampedCeil(r.maxY());
    // A rectangle that lies wholly beyond the limit has both edges clamped to the same number and
    // ends up empty.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The far edges are exclusive, so regions that merely touch have no pixels in common and give the
// empty region.
PixelRegion intersection(const PixelRegion& a, const PixelRegion& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.maxX(), b.maxX());
    const int y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// An empty region stays empty; growing it by 2 would otherwise invent a region of 4 x 4 pixels.
PixelRegion outset(const PixelRegion& r, int d) {
    if (r.isEmpty())
        return r;
    return {r.x - d, r.y - d, r.width + 2 * d, r.height + 2 * d};
}

FilterRaster::FilterRaster(const PixelRegion& region) {
    if (region.isEmpty())
        return;
    // The size is checked before memory is asked for and before the region is stored.
    if (region.pixelCount() > MaxPixelCount)
        throw FilterError("image of " + std::to_string(region.width) + " x " +
                          std::to_string(region.height) + " pixels is too large to filter");
    _region = region;
    _pixels.resize(static_cast<size_t>(region.pixelCount()));
}

FilterPixel FilterRaster::pixelAt(int x, int y) const {
    if (x < _region.x || y < _region.y || x >= _region.maxX() || y >= _region.maxY())
        return {};
    return at(x, y);
}

// Matches pixels by their coordinates, not by their place in memory, and goes row by row because
// the two rasters may differ in width. Pixels outside the common part keep their values.
void FilterRaster::copyFrom(const FilterRaster& source) {
    const PixelRegion common = intersection(_region, source._region);
    if (common.isEmpty())
        return;
    for (int y = common.y; y < common.maxY(); ++y)
        std::memcpy(&at(common.x, y), &source.at(common.x, y),
                    sizeof(FilterPixel) * static_cast<size_t>(common.width));
}

// Rows that miss `keep` are cleared whole; the others only left and right of it. In a raster
// covering x 0 to 10, keeping 3 to 7 clears columns 0 to 2 and 7 to 9.
void FilterRaster::clearOutside(const PixelRegion& keep) {
    const PixelRegion inside = intersection(_region, keep);
    for (int index = 0; index < height(); ++index) {
        FilterPixel* line = row(index);
        const int y = _region.y + index;
        if (inside.isEmpty() || y < inside.y || y >= inside.maxY()) {
            std::fill(line, line + width(), FilterPixel{});
            continue;
        }
        std::fill(line, line + (inside.x - _region.x), FilterPixel{});
        std::fill(line + (inside.maxX() - _region.x), line + width(), FilterPixel{});
    }
}

} // namespace pf
