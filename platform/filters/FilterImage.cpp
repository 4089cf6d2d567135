// The steps of the filter image graph: sources, resampling, cropping, tiling, pixel maps.
#include "platform/filters/FilterImage.h"

#include "platform/graphics/ColorEncoding.h"
#include "platform/filters/FilterError.h"
#include "platform/graphics/Image.h"
#include "platform/services/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pf {

namespace {

using Pixel = FilterPixel;

// Builds images as a graph of steps and computes pixels only on request. Operations such as
// transformed or cropped wrap the current image in a new Source node; rendering walks back through
// the nodes, each asking its input for the region it needs and working on the returned raster row
// by row, spread over threads. FilterImage::render stands before every node and cuts the request
// to the node's extent, leaving the rest transparent. A node may also offer a ready bitmap, which
// spares the conversion to working pixels and back.
Pixel scaled(const Pixel& p, float k) {
    return {p.r * k, p.g * k, p.b * k, p.a * k};
}
Pixel added(const Pixel& p, const Pixel& q) {
    return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a};
}

// Runs `rowWork(index)` for every row of `out`, spread over threads when it pays.
void forEachRow(const FilterRaster& out, int costPerPixel,
                const std::function<void(int)>& rowWork) {
    // Rows run at the same time on several threads, so `rowWork` may write only to its own row.
    // Generator, map and combine functions handed to the nodes below are called this way and must
    // not change shared state without protection.
    parallelFor(out.height(), int64_t{out.width()} * costPerPixel, [&](int begin, int end) {
        for (int index = begin; index < end; ++index)
            rowWork(index);
    });
}

// The working-space bounds of `rect` mapped through `t`.
FilterRect mappedBounds(const AffineTransform& t, const FilterRect& rect) {
    if (rect.isInfinite())
        return FilterRect::infinite();
    // A rotation or flip can make any corner the outermost one, so all four are mapped. A quarter
    // turn taking (x, y) to (-y, x) turns the rectangle {0, 0, 4, 2} into {-2, 0, 2, 4}.
    const PointD corners[4] = {t.transformPoint(PointD{rect.x, rect.y}),
                               t.transformPoint(PointD{rect.maxX(), rect.y}),
                               t.transformPoint(PointD{rect.x, rect.maxY()}),
                               t.transformPoint(PointD{rect.maxX(), rect.maxY()})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const PointD& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A raster read as a grid whose pixel (i, j) covers [originX + i step, +step] (and likewise in y).
struct SampleGrid {
    // Borrowed, not owned: the raster has to outlive the grid.
    const FilterRaster* raster = nullptr;
    double originX = 0.0;
    double originY = 0.0;
    double step = 1.0;

    // Indices count from the raster's own corner, not in working space. Transparent pixels outside
    // let sampled edges fade out and spare the callers their own range checks.
    Pixel fetch(int i, int j) const {
        if (i < 0 || j < 0 || i >= raster->width() || j >= raster->height())
            return {};
        return raster->row(j)[i];
    }
    // Bilinear between pixel centres; transparent beyond the raster.
    Pixel sample(double x, double y) const {
        // Subtracting a half makes whole numbers fall on pixel centres. With origin 0 and step 1,
        // x = 2.5 gives u = 2, pixel 2 alone; x = 3 gives u = 2.5, half of pixel 2 and half of
        // pixel 3.
        const double u = (x - originX) / step - 0.5;
        const double v = (y - originY) / step - 0.5;
        const double fi = std::floor(u);
        const double fj = std::floor(v);
        // Checked while the values are still doubles, because converting one beyond the range of
        // int is undefined. Index -1 must pass, since it still blends with pixel 0.
        if (fi < -2.0 || fj < -2.0 || fi > raster->width() + 1.0 || fj > raster->height() + 1.0)
            return {};
        const int i = static_cast<int>(fi);
        const int j = static_cast<int>(fj);
        const float fx = static_cast<float>(u - fi);
        const float fy = static_cast<float>(v - fj);
        const Pixel bottom = added(scaled(fetch(i, j), 1.0f - fx), scaled(fetch(i + 1, j), fx));
        const Pixel top =
            added(scaled(fetch(i, j + 1), 1.0f - fx), scaled(fetch(i + 1, j + 1), fx));
        return added(scaled(bottom, 1.0f - fy), scaled(top, fy));
    }
};

// Halves a raster by averaging 2 x 2 blocks (pixels beyond the edge count as transparent).
FilterRaster halved(const FilterRaster& source) {
    // Odd sizes round up, so a width of 5 becomes 3. The last block then has one real and one
    // transparent column and is still divided by four, which fades the edge. The result starts at
    // (0, 0); the caller has to remember where the source lay.
    FilterRaster half(PixelRegion{0, 0, (source.width() + 1) / 2, (source.height() + 1) / 2});
    const SampleGrid grid{&source};
    forEachRow(half, 16, [&](int j) {
        Pixel* line = half.row(j);
        for (int i = 0; i < half.width(); ++i) {
            const Pixel sum =
                added(added(grid.fetch(2 * i, 2 * j), grid.fetch(2 * i + 1, 2 * j)),
                      added(grid.fetch(2 * i, 2 * j + 1), grid.fetch(2 * i + 1, 2 * j + 1)));
            line[i] = scaled(sum, 0.25f);
        }
    });
    return half;
}

class ImageSource final : public FilterImage::Source {
public:
    explicit ImageSource(const Image& image) : _image(image) {}
    FilterRect extent() const override {
        return {0.0, 0.0, double(_image.pixelsWide()), double(_image.pixelsHigh())};
    }
    FilterRaster render(const PixelRegion& region) const override {
        // Only columns inside both the region and the bitmap are read; x1 <= x0 means they do not
        // overlap.
        const int x0 = std::max(region.x, 0);
        const int x1 = std::min(region.maxX(), _image.pixelsWide());
        if (x1 <= x0)
            return FilterRaster(region);
        // The raster starts with undefined contents, so every pixel must be written below: whole
        // rows above or beneath the bitmap, the parts left and right of it, and the converted
        // columns between.
        FilterRaster out = FilterRaster::uninitialized(region);
        forEachRow(out, 8, [&](int index) {
            const int y = region.y + index;
            if (y < 0 || y >= _image.pixelsHigh()) {
                std::fill(out.row(index), out.row(index) + region.width, Pixel{});
                return;
            }
            // The bitmap's rows run top down; the working space is y up.
            const int imageRow = _image.pixelsHigh() - 1 - y;
            const auto* words = reinterpret_cast<const uint32_t*>(
                _image.constBits() + static_cast<size_t>(imageRow) * _image.bytesPerRow());
            Pixel* line = out.row(index);
            std::fill(line, line + (x0 - region.x), Pixel{});
            std::fill(line + (x1 - region.x), line + region.width, Pixel{});
            for (int x = x0; x < x1; ++x)
                line[x - region.x] = fromArgb32(words[x]);
        });
        return out;
    }
    std::optional<Image> bitmap(const PixelRegion& region) const override {
        // The stored bitmap can stand in only for its full area; for any other region the caller
        // has to render.
        if (region != coveringRegion(extent()))
            return std::nullopt;
        return _image;
    }

private:
    Image _image;
};

class RasterSource final : public FilterImage::Source {
public:
    explicit RasterSource(FilterRaster raster) : _raster(std::move(raster)) {}
    FilterRect extent() const override { return _raster.region().toRect(); }
    FilterRaster render(const PixelRegion& region) const override {
        // Returns a copy, so nodes further on may change their raster in place without touching
        // the stored one. Another region starts transparent and takes over what it shares with the
        // stored pixels.
        if (region == _raster.region())
            return _raster;
        FilterRaster out(region);
        out.copyFrom(_raster);
        return out;
    }

private:
    FilterRaster _raster;
};

class GeneratedSource final : public FilterImage::Source {
public:
    GeneratedSource(std::function<Pixel(double, double)> generator, int cost)
        : _generator(std::move(generator)), _cost(cost) {}
    FilterRect extent() const override { return FilterRect::infinite(); }
    FilterRaster render(const PixelRegion& region) const override {
        FilterRaster out = FilterRaster::uninitialized(region);
        forEachRow(out, _cost, [&](int index) {
            Pixel* line = out.row(index);
            // The generator is asked at pixel centres: the pixel at x = 3 is evaluated at 3.5.
            const double y = region.y + index + 0.5;
            for (int i = 0; i < out.width(); ++i)
                line[i] = _generator(region.x + i + 0.5, y);
        });
        return out;
    }

private:
    std::function<Pixel(double, double)> _generator;
    int _cost;
};

// Moves an image by whole pixels without resampling. The input is asked for the region shifted
// back, and the result is relabelled: with dx = 5, a request at x = 20 renders the input at 15 and
// moves that raster to 20.
class TranslatedSource final : public FilterImage::Source {
public:
    TranslatedSource(FilterImage input, int dx, int dy)
        : _input(std::move(input)), _dx(dx), _dy(dy) {}
    FilterRect extent() const override {
        const FilterRect e = _input.extent();
        return e.isInfinite() ? e : FilterRect{e.x + _dx, e.y + _dy, e.width, e.height};
    }
    FilterRaster render(const PixelRegion& r) const override {
        FilterRaster moved = _input.render({r.x - _dx, r.y - _dy, r.width, r.height});
        moved.translate(_dx, _dy);
        return moved;
    }

private:
    FilterImage _input;
    int _dx;
    int _dy;
};

// Keeps the transform in both directions: the forward one gives the extent, the inverse finds the
// source point of each output pixel. They must belong together, which FilterImage::transformed
// sees to.
class AffineSource final : public FilterImage::Source {
public:
    AffineSource(FilterImage input, const AffineTransform& transform,
                 const AffineTransform& inverse)
        : _input(std::move(input)), _transform(transform), _inverse(inverse) {}
    FilterRect extent() const override { return mappedBounds(_transform, _input.extent()); }
    // A flip within the input's height samples every pixel at a pixel's centre: the mirrored
    // bitmap is exactly what rendering gives.
    std::optional<Image> bitmap(const PixelRegion& region) const override {
        // The accepted transform takes y to height - y. At a height of 10 the centre 0.5 goes to
        // 9.5, so row 0 and row 9 change places and no blending takes place.
        const FilterRect e = _input.extent();
        if (e.isInfinite() || e.x != 0.0 || e.y != 0.0 ||
            _transform != AffineTransform(1, 0, 0, -1, 0, e.height) ||
            region != coveringRegion(e))
            return std::nullopt;
        const std::optional<Image> upright = _input.bitmap(region);
        if (!upright)
            return std::nullopt;
        return Image(upright->qImage().mirrored(false, true), upright->resolution());
    }
    FilterRaster render(const PixelRegion& region) const override {
        // Shrinking by 2^k or more first averages the source k times, so that every source
        // pixel contributes (bilinear sampling alone would skip most of them).
        int levels = 0;
        // The determinant of the inverse is the source area behind one output pixel, so its root
        // is the shrink per side. Scaling by 0.2 gives 5, then 2.5, then 1.25: two levels and a
        // step of 4, with the remaining 1.25 left to bilinear sampling.
        for (double shrink = std::sqrt(std::abs(_inverse.determinant()));
             shrink >= 2.0 && levels < 12; shrink /= 2.0)
            ++levels;
        const double step = std::ldexp(1.0, levels);
        // A sample near the region's edge blends with a neighbour one coarse pixel away, which is
        // `step` source pixels, so the area read is widened by that much and one more.
        const FilterRect needed = outset(mappedBounds(_inverse, region.toRect()), step + 1.0);
        const FilterRect available = _input.extent();
        // A bounded input is read only one pixel beyond its extent. That keeps the raster small
        // when the mapped region is much larger than the image.
        PixelRegion sourceRegion = coveringRegion(
            available.isInfinite() ? needed : intersection(needed, outset(available, 1.0)));
        if (sourceRegion.isEmpty())
            return FilterRaster(region);
        // Align the region to the pyramid's blocks.
        const int block = 1 << levels;
        // Integer division rounds towards zero, so negative values need their own branch to round
        // down. With blocks of 4, 6 becomes 4 and -3 becomes -4.
        const auto alignDown = [block](int v) {
            return v >= 0 ? v / block * block : -((-v + block - 1) / block) * block;
        };
        // Starting on a fixed grid makes each coarse pixel average the same source pixels
        // whichever region is asked for. Otherwise two neighbouring regions rendered separately
        // could differ along their seam.
        const int x0 = alignDown(sourceRegion.x);
        const int y0 = alignDown(sourceRegion.y);
        sourceRegion = {x0, y0, sourceRegion.maxX() - x0, sourceRegion.maxY() - y0};
        FilterRaster level = _input.render(sourceRegion);
        for (int i = 0; i < levels; ++i)
            level = halved(level);
        // Halving drops the position, so the grid restores it: the aligned corner as origin, and
        // `step` as the width of one coarse pixel in source units.
        const SampleGrid grid{&level, double(x0), double(y0), step};
        const AffineTransform& t = _inverse;
        FilterRaster out = FilterRaster::uninitialized(region);
        forEachRow(out, 48, [&](int index) {
            Pixel* line = out.row(index);
            const double y = region.y + index + 0.5;
            for (int i = 0; i < out.width(); ++i) {
                const double x = region.x + i + 0.5;
                // Working back from output to source gives each output pixel exactly one value, so
                // an enlargement leaves no holes.
                line[i] = grid.sample(t.m11 * x + t.m21 * y + t.tX, t.m12 * x + t.m22 * y + t.tY);
            }
        });
        return out;
    }

private:
    FilterImage _input;
    AffineTransform _transform;
    AffineTransform _inverse;
};

class CropSource final : public FilterImage::Source {
public:
    CropSource(FilterImage input, const FilterRect& rect) : _input(std::move(input)), _rect(rect) {}
    FilterRect extent() const override { return intersection(_input.extent(), _rect); }
    FilterRaster render(const PixelRegion& region) const override {
        FilterRaster out = _input.render(region);
        if (_rect.isInfinite())
            return out;
        // Keep the pixels whose centres lie in the rectangle (half open, like the extent).
        const auto first = [](double edge) {
            // Gives the first pixel whose centre is at or beyond the edge: 2.5 gives 2, 2.6 gives
            // 3. A rectangle from 2.6 to 5.5 therefore keeps pixels 3 and 4. The clamp keeps the
            // conversion to int in range, and the differences below as well.
            return static_cast<int>(std::clamp(std::ceil(edge - 0.5), -1e9, 1e9));
        };
        const int x0 = first(_rect.x), x1 = first(_rect.maxX());
        const int y0 = first(_rect.y), y1 = first(_rect.maxY());
        out.clearOutside({x0, y0, x1 - x0, y1 - y0});
        return out;
    }

private:
    FilterImage _input;
    FilterRect _rect;
};

// Samples the image's extent periodically or clamped at its edges, through an inverse map.
class WrapSource final : public FilterImage::Source {
public:
    enum class Mode { Tile, Clamp };
    WrapSource(FilterImage input, const AffineTransform& inverse, Mode mode)
        : _input(std::move(input)), _inverse(inverse), _mode(mode) {}
    FilterRect extent() const override { return FilterRect::infinite(); }
    FilterRaster render(const PixelRegion& region) const override {
        const FilterRect e = _input.extent();
        // Any output pixel may map to any place in the image, so the full extent is rendered
        // whatever the size of the region. This is why tiled and clamped turn infinite images
        // away.
        const FilterRaster tile = _input.render(coveringRegion(e));
        if (tile.isEmpty())
            return FilterRaster(region);
        FilterRaster out = FilterRaster::uninitialized(region);
        const PixelRegion& tileRegion = tile.region();
        const AffineTransform& t = _inverse;
        // The remainder of a negative number is negative in C++, so n is added before the second
        // one: -1 with n = 5 gives 4.
        const auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
        forEachRow(out, 48, [&](int index) {
            Pixel* line = out.row(index);
            const double y = region.y + index + 0.5;
            for (int i = 0; i < out.width(); ++i) {
                const double x = region.x + i + 0.5;
                double qx = t.m11 * x + t.m21 * y + t.tX;
                double qy = t.m12 * x + t.m22 * y + t.tY;
                if (_mode == Mode::Tile) {
                    // Brings the point into the first period. For an extent from 0 to 10, 23
                    // becomes 3 and -1 becomes 9.
                    qx = e.x + (qx - e.x) - std::floor((qx - e.x) / e.width) * e.width;
                    qy = e.y + (qy - e.y) - std::floor((qy - e.y) / e.height) * e.height;
                } else {
                    // Stopping half a pixel inside the edge lands on the centre of the outermost
                    // pixel, so nothing beyond it is blended in. The max covers extents narrower
                    // than one pixel, where the upper bound would fall below the lower one and
                    // std::clamp would be undefined.
                    qx = std::clamp(qx, e.x + 0.5, std::max(e.x + 0.5, e.maxX() - 0.5));
                    qy = std::clamp(qy, e.y + 0.5, std::max(e.y + 0.5, e.maxY() - 0.5));
                }
                const double u = qx - 0.5 - tileRegion.x;
                const double v = qy - 0.5 - tileRegion.y;
                const double fu = std::floor(u);
                const double fv = std::floor(v);
                const float fx = static_cast<float>(u - fu);
                const float fy = static_cast<float>(v - fv);
                int i0 = static_cast<int>(fu), j0 = static_cast<int>(fv);
                int i1 = i0 + 1, j1 = j0 + 1;
                if (_mode == Mode::Tile) {
                    // Wrapping both neighbours blends across the seam. At 0.2 in a tile starting
                    // at 0, u is -0.3, so the last column counts 0.3 and the first 0.7.
                    i0 = wrap(i0, tile.width()), i1 = wrap(i1, tile.width());
                    j0 = wrap(j0, tile.height()), j1 = wrap(j1, tile.height());
                } else {
                    // The right or upper neighbour of the outermost pixel does not exist, so that
                    // pixel stands in for it.
                    i0 = std::clamp(i0, 0, tile.width() - 1),
                    i1 = std::clamp(i1, 0, tile.width() - 1);
                    j0 = std::clamp(j0, 0, tile.height() - 1),
                    j1 = std::clamp(j1, 0, tile.height() - 1);
                }
                // A sample exactly on a pixel centre takes that pixel unchanged, so tiling by
                // whole pixels reproduces the values without rounding.
                const Pixel bottom = fx == 0.0f ? tile.row(j0)[i0]
                                                : added(scaled(tile.row(j0)[i0], 1.0f - fx),
                                                        scaled(tile.row(j0)[i1], fx));
                const Pixel top = fx == 0.0f ? tile.row(j1)[i0]
                                             : added(scaled(tile.row(j1)[i0], 1.0f - fx),
                                                     scaled(tile.row(j1)[i1], fx));
                line[i] = fy == 0.0f ? bottom : added(scaled(bottom, 1.0f - fy), scaled(top, fy));
            }
        });
        return out;
    }

private:
    FilterImage _input;
    AffineTransform _inverse;
    Mode _mode;
};

// Applies a function to each pixel on its own. The extent stays that of the input, and
// FilterImage::render leaves everything outside transparent, so a map that turns transparent
// pixels opaque has no effect beyond the covered area.
class MappedSource final : public FilterImage::Source {
public:
    MappedSource(FilterImage input, std::function<Pixel(const Pixel&)> map, int cost)
        : _input(std::move(input)), _map(std::move(map)), _cost(cost) {}
    FilterRect extent() const override { return _input.extent(); }
    FilterRaster render(const PixelRegion& region) const override {
        // This raster belongs to the node alone, so the map can overwrite it in place.
        FilterRaster out = _input.render(region);
        forEachRow(out, _cost, [&](int index) {
            Pixel* line = out.row(index);
            for (int i = 0; i < out.width(); ++i)
                line[i] = _map(line[i]);
        });
        return out;
    }

private:
    FilterImage _input;
    std::function<Pixel(const Pixel&)> _map;
    int _cost;
};

class CombinedSource final : public FilterImage::Source {
public:
    using Combine = std::function<Pixel(const Pixel&, const Pixel&)>;
    CombinedSource(FilterImage mine, FilterImage theirs, Combine combine,
                   FilterImage::ExtentRule rule, int cost)
        : _mine(std::move(mine)), _theirs(std::move(theirs)), _combine(std::move(combine)),
          _rule(rule), _cost(cost) {}
    FilterRect extent() const override {
        // The rule decides how far the result reaches. With Union, `_combine` also sees places
        // where only one image has pixels; the other one is transparent there.
        return _rule == FilterImage::ExtentRule::Union
                   ? unite(_mine.extent(), _theirs.extent())
                   : intersection(_mine.extent(), _theirs.extent());
    }
    FilterRaster render(const PixelRegion& region) const override {
        // Both inputs are rendered for the same region, so equal row and column indices mean the
        // same place.
        FilterRaster out = _mine.render(region);
        const FilterRaster theirs = _theirs.render(region);
        forEachRow(out, _cost, [&](int index) {
            Pixel* line = out.row(index);
            const Pixel* other = theirs.row(index);
            for (int i = 0; i < out.width(); ++i)
                line[i] = _combine(line[i], other[i]);
        });
        return out;
    }

private:
    FilterImage _mine;
    FilterImage _theirs;
    Combine _combine;
    FilterImage::ExtentRule _rule;
    int _cost;
};

// Runs work in which an output pixel depends on its surroundings. The extent comes from the
// caller, because only the process knows how far it spreads or shrinks the image.
class NeighbourhoodSource final : public FilterImage::Source {
public:
    using Process = std::function<void(FilterRaster&, FilterRaster&)>;
    NeighbourhoodSource(FilterImage input, int margin, const FilterRect& extent, Process process)
        : _input(std::move(input)), _margin(margin), _extent(extent), _process(std::move(process)) {
    }
    FilterRect extent() const override { return _extent; }
    FilterRaster render(const PixelRegion& region) const override {
        // The input is wider by the margin on each side: a region 100 wide with a margin of 3 gets
        // 106 columns. The process can therefore read that far from any output pixel without
        // leaving the raster.
        FilterRaster in = _input.render(outset(region, _margin));
        // The contents are undefined at this point, so the process has to write every pixel of
        // `out`.
        FilterRaster out = FilterRaster::uninitialized(region);
        _process(in, out);
        return out;
    }

private:
    FilterImage _input;
    int _margin;
    FilterRect _extent;
    Process _process;
};

// The limit of 2^30 lets the caller convert the value to int. The finiteness test is needed
// because infinity equals its own floor.
bool isWhole(double v) {
    return std::isfinite(v) && v == std::floor(v) && std::abs(v) < (1 << 30);
}

} // namespace

FilterImage FilterImage::fromImage(const Image& image) {
    if (image.isNull())
        return {};
    return FilterImage(std::make_shared<ImageSource>(image));
}

FilterImage FilterImage::fromRaster(FilterRaster raster) {
    return FilterImage(std::make_shared<RasterSource>(std::move(raster)));
}

// A constant has no bounds: it covers the whole plane until it is cropped.
FilterImage FilterImage::constant(const FilterPixel& pixel) {
    return generated([pixel](double, double) { return pixel; }, 1);
}

FilterImage FilterImage::generated(std::function<FilterPixel(double, double)> generator,
                                   int costPerPixel) {
    return FilterImage(std::make_shared<GeneratedSource>(std::move(generator), costPerPixel));
}

FilterRaster FilterImage::render(const PixelRegion& region) const {
    if (!_source || region.isEmpty())
        return FilterRaster(region);
    // Only the part within the extent is worth computing. Asking for 100 x 100 pixels of a 10 x 10
    // image at the origin renders 10 x 10 and leaves the others transparent.
    const PixelRegion inside = intersection(region, coveringRegion(_source->extent()));
    if (inside.isEmpty())
        return FilterRaster(region);
    // A region wholly inside the extent needs no second raster and no copy.
    if (inside == region)
        return _source->render(region);
    FilterRaster out(region);
    out.copyFrom(_source->render(inside));
    return out;
}

// Nullopt means that no ready bitmap fits this region and the pixels must be rendered; it does not
// report a failure.
std::optional<Image> FilterImage::bitmap(const PixelRegion& region) const {
    if (!_source || region.isEmpty())
        return std::nullopt;
    return _source->bitmap(region);
}

FilterImage FilterImage::transformed(const AffineTransform& transform) const {
    if (transform.isIdentity())
        return *this;
    // A transform without an inverse flattens the image to a line or a point, so the result is
    // empty.
    const std::optional<AffineTransform> inverse = transform.inverted();
    if (!inverse || !transform.isFinite())
        return {};
    if (isEmpty())
        return *this;
    // A pure shift by whole pixels takes the cheaper node, which also keeps the pixel values
    // exact.
    if (transform.m11 == 1.0 && transform.m12 == 0.0 && transform.m21 == 0.0 &&
        transform.m22 == 1.0 && isWhole(transform.tX) && isWhole(transform.tY))
        return FilterImage(std::make_shared<TranslatedSource>(*this, static_cast<int>(transform.tX),
                                                              static_cast<int>(transform.tY)));
    return FilterImage(std::make_shared<AffineSource>(*this, transform, *inverse));
}

FilterImage FilterImage::cropped(const FilterRect& rect) const {
    // A rectangle that is empty or has a NaN or infinite member gives an empty image, not an
    // uncropped one.
    if (!(std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
          std::isfinite(rect.height)) ||
        rect.isEmpty())
        return {};
    const FilterRect e = extent();
    // A rectangle that contains the whole extent removes nothing, so no node is added.
    if (!e.isInfinite() && !rect.isEmpty() && rect.x <= e.x && rect.y <= e.y &&
        rect.maxX() >= e.maxX() && rect.maxY() >= e.maxY())
        return *this;
    return FilterImage(std::make_shared<CropSource>(*this, rect));
}

FilterImage FilterImage::tiled(const AffineTransform& transform) const {
    const std::optional<AffineTransform> inverse = transform.inverted();
    // An infinite image already fills the plane and has no period. Unlike in transformed, an
    // unusable transform returns the image unchanged and not an empty one.
    if (isEmpty() || extent().isInfinite() || !inverse || !transform.isFinite())
        return *this;
    return FilterImage(std::make_shared<WrapSource>(*this, *inverse, WrapSource::Mode::Tile));
}

FilterImage FilterImage::clamped(const AffineTransform& transform) const {
    const std::optional<AffineTransform> inverse = transform.inverted();
    // Clamping needs real edges to repeat, so empty and infinite images are returned as they are.
    if (isEmpty() || extent().isInfinite() || !inverse || !transform.isFinite())
        return *this;
    return FilterImage(std::make_shared<WrapSource>(*this, *inverse, WrapSource::Mode::Clamp));
}

FilterImage FilterImage::mapped(std::function<FilterPixel(const FilterPixel&)> map,
                                int costPerPixel) const {
    return FilterImage(std::make_shared<MappedSource>(*this, std::move(map), costPerPixel));
}

// `combine` gets this image's pixel first and the other's second, which matters when the function
// is not symmetric, as in over.
FilterImage
FilterImage::combined(const FilterImage& other,
                      std::function<FilterPixel(const FilterPixel&, const FilterPixel&)> combine,
                      ExtentRule rule, int costPerPixel) const {
    return FilterImage(
        std::make_shared<CombinedSource>(*this, other, std::move(combine), rule, costPerPixel));
}

FilterImage FilterImage::over(const FilterImage& background) const {
    // With one side empty the other is the result, so no node is added and a ready bitmap of that
    // side remains available.
    if (background.isEmpty())
        return *this;
    if (isEmpty())
        return background;
    return combined(
        background,
        [](const Pixel& s, const Pixel& d) {
            // Colours are taken as already multiplied by their alpha, so the source is added at
            // full weight. A source red of 0.25 at alpha 0.25 over a red of 0.8 gives 0.25 + 0.8 *
            // 0.75 = 0.85.
            const float k = 1.0f - s.a;
            return Pixel{s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
        },
        ExtentRule::Union);
}

FilterImage
FilterImage::withNeighbourhood(int margin, const FilterRect& extent,
                               std::function<void(FilterRaster&, FilterRaster&)> process) const {
    // `extent` is taken as given and later limits what is rendered, so it must include any spread
    // of the process or the outer part is cut off.
    return FilterImage(
        std::make_shared<NeighbourhoodSource>(*this, margin, extent, std::move(process)));
}

} // namespace pf
