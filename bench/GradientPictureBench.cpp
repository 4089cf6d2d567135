// A gradient the model's two colours cannot hold, drawn as the picture an imported shape is
// filled with: a radial gradient of three stops (the middle one see-through) over a blob's box,
// as an SVG illustration's soft blobs come in, at the sizes of a small and a large blob. The
// pixels the picture takes are counted beside the time.
#include "import/conversion/GradientPicture.h"

#include <benchmark/benchmark.h>

namespace {

// Round a box of `side` units, its centre at 0.4 of the box and its circle 0.6 of it, as SVG's
// object-box gradients place them.
pw::PdfGradient blobGradient(double side) {
    pw::PdfGradient gradient;
    gradient.radial = true;
    gradient.start = gradient.end = {0.4 * side, 0.4 * side};
    gradient.endRadius = 0.6 * side;
    gradient.stops = {{0.0, {0.2f, 0.1f, 0.4f}},
                      {0.5, {0.6f, 0.0f, 0.8f, 0.8f}},
                      {1.0, {0.7f, 0.2f, 0.0f}}};
    return gradient;
}

void BM_GradientPictureOfABlob(benchmark::State& state) {
    const double side = double(state.range(0));
    const pw::PdfGradient gradient = blobGradient(side);
    const std::array<double, 4> box{0, 0, side, side};
    double pixels = 0;
    for (auto _ : state) {
        const std::optional<pf::Image> picture = pw::gradientPicture(gradient, box, 1.0f);
        pixels = picture ? double(picture->pixelsWide()) * picture->pixelsHigh() : 0;
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["pixels"] = pixels;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GradientPictureOfABlob)
    ->ArgName("side")
    ->Arg(20)
    ->Arg(140)
    ->Unit(benchmark::kMicrosecond);

} // namespace
