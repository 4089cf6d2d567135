// Filter throughput on a 2,000 x 2,000 image: Gaussian blur and a colour-controls pass.
#include "platform/filters/FilterContext.h"
#include "platform/filters/FilterRegistry.h"

#include <benchmark/benchmark.h>

using namespace pf;

namespace {

// Shared by the input, the rendered region and the item counts, so a new size changes all of them
// together.
constexpr int Side = 2000;

// Deterministic content in the working space: smooth colour ramps with a varying alpha.
FilterImage workingImage() {
    // Built on the first call and kept, so the benchmarks share one input and its cost stays in
    // their untimed setup.
    static const FilterImage image = [] {
        FilterRaster raster(PixelRegion{0, 0, Side, Side});
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                // Runs from 0.5 to 1: the remainder is 0 at (0, 0), giving 0.5, and 255 at (36,
                // 1), giving 1.
                const float a = 0.5f + 0.5f * float((x * 7 + y * 3) % 256) / 255.0f;
                // Colours are premultiplied by alpha, so none exceeds it: at x = 1000 red is half
                // of a.
                raster.at(x, y) = {a * float(x) / Side, a * float(y) / Side, a * 0.25f, a};
            }
        return FilterImage::fromRaster(std::move(raster));
    }();
    return image;
}

Image bitmap() {
    static const Image image = *FilterContext::createImage(workingImage(), {0, 0, Side, Side});
    return image;
}

void run(benchmark::State& state, Filter& filter) {
    // Taken once outside the loop, so an iteration times render and not the filter's setup.
    const FilterImage output = filter.outputImage();
    for (auto _ : state) {
        FilterRaster raster = output.render({0, 0, Side, Side});
        benchmark::DoNotOptimize(raster.row(0));
    }
    // Items are pixels, 4,000,000 an iteration, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * int64_t{Side} * Side);
}

void BM_GaussianBlur(benchmark::State& state) {
    std::unique_ptr<Filter> blur = FilterRegistry::filterWithName("CIGaussianBlur");
    // Defaults go in first so that they cannot replace the values set after them.
    blur->setDefaults();
    blur->setValue("inputImage", workingImage());
    blur->setValue("inputRadius", double(state.range(0)));
    run(state, *blur);
}
// The arguments are blur radii. Rates use wall-clock time, since the default CPU time covers the
// main thread alone.
BENCHMARK(BM_GaussianBlur)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColorControls(benchmark::State& state) {
    std::unique_ptr<Filter> controls = FilterRegistry::filterWithName("CIColorControls");
    controls->setDefaults();
    controls->setValue("inputImage", workingImage());
    controls->setValue("inputSaturation", 1.4);
    controls->setValue("inputBrightness", 0.05);
    controls->setValue("inputContrast", 1.2);
    run(state, *controls);
}
BENCHMARK(BM_ColorControls)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pass from an 8-bit bitmap to an 8-bit bitmap, conversions included.
void BM_ColorControlsBitmapToBitmap(benchmark::State& state) {
    std::unique_ptr<Filter> controls = FilterRegistry::filterWithName("CIColorControls");
    controls->setDefaults();
    controls->setValue("inputImage", FilterImage::fromImage(bitmap()));
    // Brightness and contrast keep their defaults here, unlike in BM_ColorControls.
    controls->setValue("inputSaturation", 1.4);
    const FilterImage output = controls->outputImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(FilterContext::createImage(output, {0, 0, Side, Side}));
    state.SetItemsProcessed(state.iterations() * int64_t{Side} * Side);
}
BENCHMARK(BM_ColorControlsBitmapToBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
