// An image of the filter working space: an immutable, lazily rendered graph of pixel steps.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Image.h"
#include "platform/filters/FilterRaster.h"
#include "platform/filters/FilterRect.h"

#include <functional>
#include <memory>
#include <optional>

namespace pf {

class Image;

// Pixels are premultiplied linear RGBA floats; coordinates are y up, one unit per pixel of the
// working space. An image only describes its pixels: nothing is computed until `render` asks for
// a region, and then only what that region needs. Images are values: copies share the immutable
// graph. The empty image (no source, or an empty extent) renders transparent.
class FilterImage {
public:
    // One step of the graph.
    class Source {
    public:
        virtual ~Source() = default;
        // Where the step's pixels can be non-transparent; may be infinite.
        virtual FilterRect extent() const = 0;
        // The pixels of `region` (which the caller has limited to the extent's pixels). Throws
        // FilterError when the work needs more memory than a raster may hold.
        virtual FilterRaster render(const PixelRegion& region) const = 0;
        // The pixels of `region` as a bitmap made straight from the bitmap this step is (or
        // flips within its height), without the working space's floats; none for other steps.
        virtual std::optional<Image> bitmap(const PixelRegion&) const { return std::nullopt; }
    };

    // Pairwise pixel operations for `combined`.
    enum class ExtentRule { Union, Intersection };

    FilterImage() = default;
    explicit FilterImage(std::shared_ptr<const Source> source) : _source(std::move(source)) {}

    // A bitmap, converted from sRGB on demand; extent (0, 0, width, height), its top row at the
    // highest y. A null bitmap gives the empty image.
    static FilterImage fromImage(const Image& image);
    // Pixels already in the working space; the extent is the raster's region.
    static FilterImage fromRaster(FilterRaster raster);
    // The whole plane in one premultiplied colour.
    static FilterImage constant(const FilterPixel& pixel);
    // The whole plane, each pixel computed from the working-space point at its centre.
    // `costPerPixel` is a rough count of operations, for spreading over threads.
    static FilterImage generated(std::function<FilterPixel(double x, double y)> generator,
                                 int costPerPixel = 16);

    bool isEmpty() const { return !_source || extent().isEmpty(); }
    FilterRect extent() const { return _source ? _source->extent() : FilterRect{}; }
    // True when both hold the very same graph (not a pixel comparison).
    bool isSameAs(const FilterImage& other) const { return _source == other._source; }

    // The pixels of `region`, transparent outside the extent. Throws FilterError when the
    // region or an intermediate step is larger than a raster may be.
    FilterRaster render(const PixelRegion& region) const;
    // The pixels of `region` as a bitmap (rows top down) when this image is a bitmap, or one
    // flipped within its height, and the region its whole extent: shared or mirrored, with the
    // pixels `render` would give and a quarter of a raster's memory. None otherwise.
    std::optional<Image> bitmap(const PixelRegion& region) const;

    // Resampled through `transform` (bilinear; box-filtered first when it shrinks by half or
    // more). The identity gives this very image and whole-pixel translations move it exactly.
    // A singular or non-finite transform gives the empty image.
    FilterImage transformed(const AffineTransform& transform) const;
    // Limited to `rect`: pixels whose centre lies outside become transparent. An empty or
    // non-finite rectangle gives the empty image.
    FilterImage cropped(const FilterRect& rect) const;
    // The plane tiled with copies of this image's extent, placed through `transform`. An empty
    // or infinite image cannot be tiled and gives itself.
    FilterImage tiled(const AffineTransform& transform) const;
    // The plane filled by extending the edge pixels outwards, placed through `transform`.
    FilterImage clamped(const AffineTransform& transform) const;
    // Each pixel mapped on its own; the extent stays.
    FilterImage mapped(std::function<FilterPixel(const FilterPixel&)> map,
                       int costPerPixel = 16) const;
    // Pixels of this image and `other` at the same point combined into one.
    FilterImage
    combined(const FilterImage& other,
             std::function<FilterPixel(const FilterPixel& mine, const FilterPixel& theirs)> combine,
             ExtentRule rule, int costPerPixel = 8) const;
    // This image drawn over `background` (source-over).
    FilterImage over(const FilterImage& background) const;
    // A neighbourhood step: `process` gets this image rendered over the output region grown by
    // `margin` pixels (its own copy, free to be used as scratch space) and must write every
    // pixel of the output raster; `extent` is the step's extent.
    FilterImage
    withNeighbourhood(int margin, const FilterRect& extent,
                      std::function<void(FilterRaster& in, FilterRaster& out)> process) const;

    // Refused on a temporary image (copy the pointer from a named one).
    const std::shared_ptr<const Source>& source() const& { return _source; }
    const std::shared_ptr<const Source>& source() const&& = delete;

private:
    std::shared_ptr<const Source> _source;
};

} // namespace pf
