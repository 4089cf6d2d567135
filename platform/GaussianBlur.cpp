// Separable Gaussian blur over rows and column strips, spread over the thread pool.
#include "platform/GaussianBlur.h"

#include "platform/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf {

namespace {

// Below this sigma the kernel is applied directly, with at most 13 weights. From it upwards three
// box passes stand in for the Gaussian, at a cost per pixel that does not grow with sigma.
constexpr double BoxThreshold = 2.0;
// Columns handled together by one vertical pass: wide enough for whole cache lines.
constexpr int StripWidth = 64;

// The running sum of a box window. It is kept in double because pixels are added and subtracted
// along a whole row or column, and float rounding errors would build up on the way.
struct Accumulator {
    double r = 0, g = 0, b = 0, a = 0;
    void add(const FilterPixel& p) { r += p.r, g += p.g, b += p.b, a += p.a; }
    void subtract(const FilterPixel& p) { r -= p.r, g -= p.g, b -= p.b, a -= p.a; }
    FilterPixel scaled(double k) const {
        return {float(r * k), float(g * k), float(b * k), float(a * k)};
    }
};

// Picks three odd box widths whose variances together come close to sigma squared; odd widths keep
// each box centred on its pixel. For sigma 2, the root of 48 / 3 + 1 is about 4.1, which is
// floored to 4 and made odd as 3. `ideal` is then -24 / -16 = 1.5, rounded to 2, so the widths are
// 3, 3 and 5 and the radii 1, 1 and 2.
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

// Covers three sigmas on either side: sigma 1 gives radius 3 and 7 weights. Dividing by the sum
// makes the weights add up to 1, so even areas keep their value. Sigma must be above zero, as it
// is divided by.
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
        // The row is overwritten as the window moves, yet the pixels leaving the window must be
        // the original ones, hence the copy. Each call of the body has its own, so threads do not
        // share it.
        std::vector<FilterPixel> line(n);
        const double inverse = 1.0 / (2 * r + 1);
        for (int index = begin; index < end; ++index) {
            FilterPixel* row = raster.row(index);
            std::copy(row, row + n, line.begin());
            Accumulator acc;
            // The window of pixel 0 reaches from -r to r, and only the part from 0 on holds
            // pixels.
            for (int i = 0; i <= std::min(r, n - 1); ++i)
                acc.add(line[i]);
            for (int i = 0; i < n; ++i) {
                // The window is written out first and then moved on by one: pixel i + r + 1 enters
                // and i - r leaves. The divisor stays 2r + 1 at the ends too, so with r = 1 the
                // first pixel is the sum of two pixels divided by 3 and the image fades out at its
                // border.
                row[i] = acc.scaled(inverse);
                if (i + r + 1 < n)
                    acc.add(line[i + r + 1]);
                if (i - r >= 0)
                    acc.subtract(line[i - r]);
            }
        }
    });
}

// Box average of radius r down each column, from `source` into `target` (same region).
void boxColumns(const FilterRaster& source, FilterRaster& target, int r) {
    const int h = source.height();
    // Rounded up so that the remaining columns get a strip: 130 columns make three strips, the
    // last one 2 columns wide.
    const int strips = (source.width() + StripWidth - 1) / StripWidth;
    parallelFor(strips, int64_t{h} * StripWidth * 16, [&](int begin, int end) {
        std::vector<Accumulator> acc(StripWidth);
        const double inverse = 1.0 / (2 * r + 1);
        for (int strip = begin; strip < end; ++strip) {
            const int c0 = strip * StripWidth;
            const int count = std::min(StripWidth, source.width() - c0);
            // The accumulators are reused from strip to strip and must start from zero each time.
            std::fill(acc.begin(), acc.end(), Accumulator{});
            for (int j = 0; j <= std::min(r, h - 1); ++j)
                for (int c = 0; c < count; ++c)
                    acc[c].add(source.row(j)[c0 + c]);
            // Same sliding window as in boxRows, moved down for all columns of the strip at once
            // so that memory is read along rows. Rows behind the current one are read again when
            // they leave the window, so `target` must not be `source`.
            for (int j = 0; j < h; ++j) {
                FilterPixel* out = target.row(j) + c0;
                for (int c = 0; c < count; ++c)
                    out[c] = acc[c].scaled(inverse);
                if (j + r + 1 < h) {
                    const FilterPixel* entering = source.row(j + r + 1) + c0;
                    for (int c = 0; c < count; ++c)
                        acc[c].add(entering[c]);
                }
                if (j - r >= 0) {
                    const FilterPixel* leaving = source.row(j - r) + c0;
                    for (int c = 0; c < count; ++c)
                        acc[c].subtract(leaving[c]);
                }
            }
        }
    });
}

void kernelRows(FilterRaster& raster, const std::vector<float>& weights) {
    const int n = raster.width();
    const int radius = static_cast<int>(weights.size() / 2);
    parallelFor(raster.height(), int64_t{n} * 8 * int64_t(weights.size()), [&](int begin, int end) {
        // The row is padded with `radius` zero pixels on both sides, so that line[i + k] stays in
        // range for each weight without a test. Only the middle part is overwritten for the next
        // row, and the padding stays zero.
        std::vector<FilterPixel> line(n + 2 * radius);
        for (int index = begin; index < end; ++index) {
            FilterPixel* row = raster.row(index);
            std::copy(row, row + n, line.begin() + radius);
            for (int i = 0; i < n; ++i) {
                float r = 0, g = 0, b = 0, a = 0;
                for (size_t k = 0; k < weights.size(); ++k) {
                    const FilterPixel& p = line[i + k];
                    r += p.r * weights[k], g += p.g * weights[k];
                    b += p.b * weights[k], a += p.a * weights[k];
                }
                row[i] = {r, g, b, a};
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
            FilterPixel* out = target.row(j);
            // The weighted rows are added on top of what is there, and the target may be
            // uninitialized memory.
            std::fill(out, out + w, FilterPixel{});
            for (int k = -radius; k <= radius; ++k) {
                // Rows beyond the raster count as zero, as the padding does in kernelRows.
                if (j + k < 0 || j + k >= h)
                    continue;
                const float weight = weights[k + radius];
                const FilterPixel* in = source.row(j + k);
                for (int i = 0; i < w; ++i) {
                    out[i].r += in[i].r * weight, out[i].g += in[i].g * weight;
                    out[i].b += in[i].b * weight, out[i].a += in[i].a * weight;
                }
            }
        }
    });
}

} // namespace

// How many pixels the blur spreads on each side. It has to choose between kernel and boxes exactly
// as gaussianBlur does: sigma 1 gives 3 from the kernel radius, sigma 2 gives 1 + 1 + 2 = 4 from
// the box radii. The negated test also gives 0 for NaN.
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

// Uses `in` as working space, so its pixels are no longer the original image afterwards unless
// sigma was not positive.
void gaussianBlur(FilterRaster& in, FilterRaster& out, double sigma) {
    if (out.isEmpty())
        return;
    if (!(sigma > 0.0)) {
        out.copyFrom(in);
        return;
    }
    // Rows are blurred in place; columns go back and forth between `in` and one scratch raster.
    FilterRaster scratch = FilterRaster::uninitialized(in.region());
    // After each column pass the pointers are swapped, so `source` is where the latest result
    // lies. The scratch raster starts uninitialized, which works because a column pass writes
    // every pixel of its target before anything reads it.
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
        // Three passes go from `in` to scratch, back to `in` and to scratch again, so the result
        // ends in scratch, as it does after the single kernel pass.
        for (int r : radii) {
            boxColumns(*source, *target, r);
            std::swap(source, target);
        }
    }
    // Copies just the region both rasters share; pixels of `out` beyond `in` are left as they
    // were.
    out.copyFrom(*source);
}

} // namespace pf
