// Colour tracing at precision 6 with the octree: a logo and a 2,000 x 2,000 photo, split into
// the layering (quantising and sorting pixels) and the layering plus potrace's tracing of
// every layer, so the share of each shows.
#include "bench/TracingInputs.h"
#include "import/tracing/ImageTracing.h"

#include <benchmark/benchmark.h>

namespace {

void layersOnly(benchmark::State& state, const pf::Image& image) {
    size_t layers = 0;
    for (auto _ : state) {
        auto traced = vectorizeToColourWithPrecision(image, 6, 3, 2);
        layers = traced ? traced->size() : 0;
        benchmark::DoNotOptimize(traced);
    }
    state.counters["layers"] = double(layers);
    state.SetItemsProcessed(state.iterations() * int64_t{image.pixelsWide()} * image.pixelsHigh());
}

void layersAndOutlines(benchmark::State& state, const pf::Image& image) {
    size_t elements = 0;
    for (auto _ : state) {
        auto traced = vectorizeToColourWithPrecision(image, 6, 3, 2);
        elements = 0;
        for (KVImageVectRep& layer : *traced)
            if (const KVBezierPath* path = layer.vectorPath())
                elements += size_t(path->elementCount());
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = double(elements);
    state.SetItemsProcessed(state.iterations() * int64_t{image.pixelsWide()} * image.pixelsHigh());
}

const pf::Image& logo() {
    static const pf::Image image = pwbench::logoImage(900, 600);
    return image;
}

const pf::Image& photo() {
    static const pf::Image image = pwbench::photoImage(2000, 2000);
    return image;
}

void BM_LogoLayers(benchmark::State& state) {
    layersOnly(state, logo());
}
void BM_LogoTrace(benchmark::State& state) {
    layersAndOutlines(state, logo());
}
void BM_PhotoLayers(benchmark::State& state) {
    layersOnly(state, photo());
}
void BM_PhotoTrace(benchmark::State& state) {
    layersAndOutlines(state, photo());
}

BENCHMARK(BM_LogoLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogoTrace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoTrace)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
