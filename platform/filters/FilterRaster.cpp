// Float rasters of the filter working space and the pixel-region arithmetic they use.
#include "platform/filters/FilterRaster.h"

#include "platform/filters/FilterError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace pf {

namespace {
// Edges stay within +-2^29, so that a width (up to 2^30), a far edge and a generous outset all
// fit an int.
constexpr double RegionLimit = 1 << 29;

// Clamping before the cast matters: converting an infinite or huge double straight to int is
// undefined.
int clampedFloor(double v) {
    return static_cast<int>(std::clamp(std::floor(v), -RegionLimit, RegionLimit));
}
int clampedCeil(double v) {
    return static_cast<int>(std::clamp(std::ceil(v), -RegionLimit, RegionLimit));
}
} // namespace

PixelRegion coveringRegion(const FilterRect& r) {
    if (r.isEmpty())
        return {};
    const int x0 = clampedFloor(r.x);
    const int y0 = clampedFloor(r.y);
    const int x1 = clampedCeil(r.maxX());
    const int y1 = clampedCeil(r.maxY());
    // A rectangle wholly beyond the limit has both edges clamped to the same value, and so ends up
    // empty here.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRegion intersection(const PixelRegion& a, const PixelRegion& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.maxX(), b.maxX());
    const int y1 = std::min(a.maxY(), b.maxY());
    // Regions that only touch count as disjoint: spans 0..4 and 4..8 give x0 = x1 = 4.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRegion outset(const PixelRegion& r, int d) {
    // Without this, a region of width 0 grown by 3 would turn into one 6 pixels wide.
    if (r.isEmpty())
        return r;
    return {r.x - d, r.y - d, r.width + 2 * d, r.height + 2 * d};
}

namespace {

// Blocks below this many pixels come and go through the ordinary allocator.
constexpr size_t RecycledMinimum = size_t{1} << 18;
// How many freed blocks wait for reuse; enough for the rasters alive in one filter step.
constexpr size_t RecycledCount = 6;

// The capacity travels with each block, because a reused block can be larger than the raster
// holding it. The mutex guards the list, so rasters may come and go on several threads.
struct Recycler {
    std::mutex mutex;
    std::vector<std::pair<FilterPixel*, size_t>> blocks;

    // A recycled block of at least `count` pixels (and not wastefully larger), or a new one.
    FilterPixel* take(size_t count, size_t& capacity) {
        if (count >= RecycledMinimum) {
            std::lock_guard lock(mutex);
            // The first fit wins. A request for 300,000 pixels accepts blocks of 300,000 to
            // 600,000.
            for (auto it = blocks.begin(); it != blocks.end(); ++it)
                if (it->second >= count && it->second <= 2 * count) {
                    FilterPixel* block = it->first;
                    capacity = it->second;
                    blocks.erase(it);
                    return block;
                }
        }
        capacity = count;
        // The pixels are left uninitialised here, and a recycled block still holds old ones, so
        // callers must fill them either way.
        return new FilterPixel[count];
    }
    void give(FilterPixel* block, size_t capacity) {
        if (capacity >= RecycledMinimum) {
            std::lock_guard lock(mutex);
            if (blocks.size() < RecycledCount) {
                blocks.emplace_back(block, capacity);
                return;
            }
        }
        // Reached for small blocks and when the list is full; the lock is already released by
        // then.
        delete[] block;
    }
};

// Never destroyed: rasters held by static objects may be dropped after it would have been.
Recycler& recycler() {
    static Recycler* instance = new Recycler;
    return *instance;
}

} // namespace

// Expects a raster that holds no block, since it overwrites the pointer. An empty region leaves
// the raster in its default state with null pixels, and the size is checked in 64 bits before
// anything is allocated.
void FilterRaster::allocate(const PixelRegion& region) {
    if (region.isEmpty())
        return;
    if (region.pixelCount() > MaxPixelCount)
        throw FilterError("image of " + std::to_string(region.width) + " x " +
                          std::to_string(region.height) + " pixels is too large to filter");
    _pixels = recycler().take(static_cast<size_t>(region.pixelCount()), _capacity);
    _region = region;
}

// Resetting the members makes a second call harmless and leaves a valid empty raster.
void FilterRaster::release() {
    if (_pixels)
        recycler().give(_pixels, _capacity);
    _pixels = nullptr;
    _capacity = 0;
    _region = {};
}

FilterRaster::FilterRaster(const PixelRegion& region) {
    allocate(region);
    // All-zero bytes are 0.0f in each component, which is the transparent pixel.
    if (_pixels)
        std::memset(static_cast<void*>(_pixels), 0,
                    sizeof(FilterPixel) * static_cast<size_t>(region.pixelCount()));
}

FilterRaster FilterRaster::uninitialized(const PixelRegion& region) {
    FilterRaster raster;
    raster.allocate(region);
    return raster;
}

FilterRaster::FilterRaster(const FilterRaster& other) {
    allocate(other._region);
    if (_pixels)
        std::memcpy(static_cast<void*>(_pixels), other._pixels,
                    sizeof(FilterPixel) * static_cast<size_t>(_region.pixelCount()));
}

FilterRaster& FilterRaster::operator=(const FilterRaster& other) {
    if (this != &other) {
        // The copy is made first, so if allocation throws, this raster keeps its old pixels.
        FilterRaster copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FilterRaster::FilterRaster(FilterRaster&& other) noexcept
    : _region(other._region), _pixels(other._pixels), _capacity(other._capacity) {
    // The source must forget the block, or both destructors would hand it back.
    other._pixels = nullptr;
    other._capacity = 0;
    other._region = {};
}

FilterRaster& FilterRaster::operator=(FilterRaster&& other) noexcept {
    if (this != &other) {
        // Once released, this raster is empty, so the swaps leave `other` empty too.
        release();
        std::swap(_region, other._region);
        std::swap(_pixels, other._pixels);
        std::swap(_capacity, other._capacity);
    }
    return *this;
}

FilterRaster::~FilterRaster() {
    release();
}

FilterPixel FilterRaster::pixelAt(int x, int y) const {
    if (x < _region.x || y < _region.y || x >= _region.maxX() || y >= _region.maxY())
        return FilterPixel{};
    return at(x, y);
}

void FilterRaster::copyFrom(const FilterRaster& source) {
    const PixelRegion common = intersection(_region, source._region);
    if (common.isEmpty())
        return;
    // Copied row by row because the two rasters may differ in width.
    for (int y = common.y; y < common.maxY(); ++y)
        std::memcpy(&at(common.x, y), &source.at(common.x, y),
                    sizeof(FilterPixel) * static_cast<size_t>(common.width));
}

void FilterRaster::clearOutside(const PixelRegion& keep) {
    const PixelRegion inside = intersection(_region, keep);
    for (int index = 0; index < height(); ++index) {
        FilterPixel* line = row(index);
        const int y = _region.y + index;
        if (inside.isEmpty() || y < inside.y || y >= inside.maxY()) {
            std::fill(line, line + width(), FilterPixel{});
            continue;
        }
        // With columns 10..18 and a kept span of 12..15, this clears indices 0 and 1, and the next
        // fill clears 5 to 7.
        std::fill(line, line + (inside.x - _region.x), FilterPixel{});
        std::fill(line + (inside.maxX() - _region.x), line + width(), FilterPixel{});
    }
}

} // namespace pf
