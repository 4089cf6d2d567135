// Separable Gaussian blur over rows and column bands, spread over the thread pool.
#include "platform/filters/GaussianBlur.h"

#include "platform/services/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf {

namespace {

// One pixel as a 4-float vector (GCC and clang vector extension): the passes below add and
// scale whole pixels, and -O2 does not vectorise those loops by itself (measured: the column
// pass ran scalar, two thirds of the blur). Unaligned, as rasters only align floats.
typedef float Pixel4 __attribute__((vector_size(16), aligned(4)));

Pixel4* vectors(FilterPixel* p) {
    return reinterpret_cast<Pixel4*>(p);
}
const Pixel4* vectors(const FilterPixel* p) {
    return reinterpret_cast<const Pixel4*>(p);
}

constexpr double BoxThreshold = 2.0;
// Narrowest band of columns one thread blurs down the image.
constexpr int MinBandWidth = 128;

std::vector<int> boxRadii(double sigma) {
    constexpr int passes = 3;
    const double variance12 = 12.0 * sigma * sigma;
    int lower = static_cast<int>(std::floor(std::sqrt(variance12 / passes + 1.0)));
    if (lower % 2 == 0)
        --lower;
    const double ideal =
        (variance12 - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
        (-4.0 * lower - 4.0);
    const int lowerCount = static_cast<int>(std::lround(ideal));
    std::vector<int> radii;
    for (int i = 0; i < passes; ++i)
        radii.push_back(((i < lowerCount ? lower : lower + 2) - 1) / 2);
    return radii;
}

std::vector<float> kernel(double sigma) {
    const int radius = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<float> weights(2 * radius + 1);
    double sum = 0.0;
    for (int k = -radius; k <= radius; ++k)
        sum += std::exp(-0.5 * k * k / (sigma * sigma));
    for (int k = -radius; k <= radius; ++k)
        weights[k + radius] = static_cast<float>(std::exp(-0.5 * k * k / (sigma * sigma)) / sum);
    return weights;
}

// Box average of radius r along each row, in place (zero beyond the row's ends).
void boxRows(FilterRaster& raster, int r) {
    const int n = raster.width();
    parallelFor(raster.height(), int64_t{n} * 16, [&](int begin, int end) {
        std::vector<FilterPixel> line(n);
        const float inverse = 1.0f / float(2 * r + 1);
        for (int index = begin; index < end; ++index) {
            Pixel4* row = vectors(raster.row(index));
            std::copy(raster.row(index), raster.row(index) + n, line.begin());
            const Pixel4* in = vectors(line.data());
            Pixel4 sum = {0, 0, 0, 0};
            for (int i = 0; i <= std::min(r, n - 1); ++i)
                sum += in[i];
            for (int i = 0; i < n; ++i) {
                row[i] = sum * inverse;
                if (i + r + 1 < n)
                    sum += in[i + r + 1];
                if (i - r >= 0)
                    sum -= in[i - r];
            }
        }
    });
}

// Box average of radius r down each column, from `source` into `target` (same region). Each
// thread takes a wide band of columns and walks it row by row, so every step reads and writes
// long contiguous runs (narrow strips cost a page per row). Float sums drift far below what an
// 8-bit result can show over a few thousand rows.
void boxColumns(const FilterRaster& source, FilterRaster& target, int r) {
    const int h = source.height();
    const int w = source.width();
    const int bands = std::clamp(w / MinBandWidth, 1, 2 * parallelThreadCount());
    parallelFor(bands, int64_t{h} * (w / bands) * 12, [&](int begin, int end) {
        const int c0 = int(int64_t{w} * begin / bands);
        const int n = int(int64_t{w} * end / bands) - c0;
        std::vector<FilterPixel> sums(n, FilterPixel{});
        Pixel4* sum = vectors(sums.data());
        const float inverse = 1.0f / float(2 * r + 1);
        for (int j = 0; j <= std::min(r, h - 1); ++j) {
            const Pixel4* in = vectors(source.row(j) + c0);
            for (int k = 0; k < n; ++k)
                sum[k] += in[k];
        }
        for (int j = 0; j < h; ++j) {
            Pixel4* out = vectors(target.row(j) + c0);
            for (int k = 0; k < n; ++k)
                out[k] = sum[k] * inverse;
            if (j + r + 1 < h) {
                const Pixel4* entering = vectors(source.row(j + r + 1) + c0);
                for (int k = 0; k < n; ++k)
                    sum[k] += entering[k];
            }
            if (j - r >= 0) {
                const Pixel4* leaving = vectors(source.row(j - r) + c0);
                for (int k = 0; k < n; ++k)
                    sum[k] -= leaving[k];
            }
        }
    });
}

void kernelRows(FilterRaster& raster, const std::vector<float>& weights) {
    const int n = raster.width();
    const int radius = static_cast<int>(weights.size() / 2);
    parallelFor(raster.height(), int64_t{n} * 8 * int64_t(weights.size()), [&](int begin, int end) {
        std::vector<FilterPixel> line(n + 2 * radius, FilterPixel{});
        for (int index = begin; index < end; ++index) {
            std::copy(raster.row(index), raster.row(index) + n, line.begin() + radius);
            const Pixel4* in = vectors(line.data());
            Pixel4* row = vectors(raster.row(index));
            for (int i = 0; i < n; ++i) {
                Pixel4 sum = {0, 0, 0, 0};
                for (size_t k = 0; k < weights.size(); ++k)
                    sum += in[i + k] * weights[k];
                row[i] = sum;
            }
        }
    });
}

void kernelColumns(const FilterRaster& source, FilterRaster& target,
                   const std::vector<float>& weights) {
    const int h = source.height();
    const int w = source.width();
    const int radius = static_cast<int>(weights.size() / 2);
    parallelFor(h, int64_t{w} * 8 * int64_t(weights.size()), [&](int begin, int end) {
        for (int j = begin; j < end; ++j) {
            Pixel4* out = vectors(target.row(j));
            std::fill(target.row(j), target.row(j) + w, FilterPixel{});
            for (int k = -radius; k <= radius; ++k) {
                if (j + k < 0 || j + k >= h)
                    continue;
                const float weight = weights[k + radius];
                const Pixel4* in = vectors(source.row(j + k));
                for (int i = 0; i < w; ++i)
                    out[i] += in[i] * weight;
            }
        }
    });
}

} // namespace

int gaussianBlurMargin(double sigma) {
    if (!(sigma > 0.0))
        return 0;
    if (sigma < BoxThreshold)
        return static_cast<int>(std::ceil(3.0 * sigma));
    int margin = 0;
    for (int r : boxRadii(sigma))
        margin += r;
    return margin;
}

void gaussianBlur(FilterRaster& in, FilterRaster& out, double sigma) {
    if (out.isEmpty())
        return;
    if (!(sigma > 0.0)) {
        out.copyFrom(in);
        return;
    }
    // Rows are blurred in place; columns go back and forth between `in` and one scratch raster.
    FilterRaster scratch = FilterRaster::uninitialized(in.region());
    FilterRaster* source = &in;
    FilterRaster* target = &scratch;
    if (sigma < BoxThreshold) {
        const std::vector<float> weights = kernel(sigma);
        kernelRows(in, weights);
        kernelColumns(in, scratch, weights);
        std::swap(source, target);
    } else {
        const std::vector<int> radii = boxRadii(sigma);
        for (int r : radii)
            boxRows(in, r);
        for (int r : radii) {
            boxColumns(*source, *target, r);
            std::swap(source, target);
        }
    }
    out.copyFrom(*source);
}

} // namespace pf
