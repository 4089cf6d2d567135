// Colour tracing at precision 6 with the octree: a logo and a 2,000 x 2,000 photo, split into
// the layering (quantising and sorting pixels) and the layering plus potrace's tracing of
// every layer, so the share of each shows. A 2,000 x 2,000 1-bit drawing is traced as the
// vectorize command traces it, beside the same layers through the quantiser with every layer
// traced (the way it went before two-colour images had their own), as a 1-bit file read as it
// is, and beside potrace alone on the drawing's bitmap.
#include "bench/TracingInputs.h"
#include "import/tracing/ImageTracing.h"
#include "import/tracing/PotraceImageTracer.h"

#include <benchmark/benchmark.h>

#include <potracelib.h>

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

const pf::Image& oneBit() {
    static const pf::Image image = pwbench::oneBitImage(2000, 2000);
    return image;
}

void BM_OneBitLayersQuantised(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(quantisedColourLayers(oneBit(), 6, 3, 2));
}

void BM_OneBitLayers(benchmark::State& state) {
    layersOnly(state, oneBit());
}

void BM_OneBitTraceQuantisedEveryLayer(benchmark::State& state) {
    size_t elements = 0;
    for (auto _ : state) {
        auto traced = quantisedColourLayers(oneBit(), 6, 3, 2);
        elements = 0;
        for (KVImageVectRep& layer : *traced)
            if (const KVBezierPath* path = layer.vectorPath())
                elements += size_t(path->elementCount());
    }
    state.counters["elements"] = double(elements);
}

void BM_OneBitTrace(benchmark::State& state) {
    // Drawn before the timing, whichever benchmark runs first.
    const pf::Image& image = oneBit();
    pw::PotraceImageTracer tracer;
    size_t elements = 0;
    for (auto _ : state) {
        elements = 0;
        for (const pw::TracedLayer& layer : tracer.vectorizeToColour(image, 6, 3, 2))
            elements += layer.path ? size_t(layer.path->elementCount()) : 0;
    }
    state.counters["elements"] = double(elements);
}

// The same drawing as a 1-bit file reads, traced as compare-trace traces it: 1 bit a pixel,
// never widened to 4 bytes.
void BM_OneBitFileTrace(benchmark::State& state) {
    static const QImage file = oneBit().qImage().convertToFormat(QImage::Format_Mono);
    pw::PotraceImageTracer tracer;
    size_t elements = 0;
    for (auto _ : state) {
        elements = 0;
        for (const pw::TracedLayer& layer : tracer.vectorizeToColour(file, 72, 6, 3, 2))
            elements += layer.path ? size_t(layer.path->elementCount()) : 0;
    }
    state.counters["elements"] = double(elements);
}

// The peer: potrace's own trace of the drawing's black pixels, with the parameters ours uses,
// the bitmap made once outside the timing.
void BM_OneBitPotraceLibrary(benchmark::State& state) {
    const pf::Image& image = oneBit();
    const int wide = image.pixelsWide(), high = image.pixelsHigh();
    std::optional<pw::TraceBitmap> bits = pw::TraceBitmap::allocate(wide, high);
    for (int y = 0; y < high; ++y)
        for (int x = 0; x < wide; ++x)
            if (image.pixelAt(x, y) == 0xff000000)
                bits->setPixel(x, high - 1 - y);
    potrace_bitmap_t bitmap{wide, high, bits->wordsPerRow(), bits->words()};
    potrace_param_t* param = potrace_param_default();
    param->turdsize = KVImageVectRep(0, 0).turdSize();
    size_t curves = 0;
    for (auto _ : state) {
        potrace_state_t* traced = potrace_trace(param, &bitmap);
        curves = 0;
        for (const potrace_path_t* path = traced->plist; path; path = path->next)
            curves += size_t(path->curve.n);
        potrace_state_free(traced);
    }
    potrace_param_free(param);
    state.counters["segments"] = double(curves);
}

BENCHMARK(BM_OneBitLayersQuantised)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBitLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBitTraceQuantisedEveryLayer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBitTrace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBitFileTrace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBitPotraceLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogoLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogoTrace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoTrace)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
