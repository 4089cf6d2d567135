// Peak memory of colour tracing a 10,000 x 10,000 photo (traced at 16 million pixels at most),
// beyond the input itself, of a 3,000 x 2,000 photo as a JPEG decodes (opaque RGB32) and a page
// scan as a PGM decodes (8-bit grey), and of
// making the same photo's grey layers at two levels, as a threshold makes its one. The process's
// peak is started again once the input is made, so that it belongs to the trace and not to the
// input's temporary copies.
#include "bench/PeakMemory.h"
#include "bench/TracingInputs.h"
#include "import/tracing/ImageTracing.h"
#include "import/tracing/PotraceImageTracer.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int Side = 10000;

constexpr double MiB = 1024.0 * 1024.0;

double peakMiB() {
    return pwbench::statusKiB("VmHWM") / 1024.0;
}

// The resident size in MiB with the peak started again from it; nothing, and the benchmark
// skipped, where it cannot be.
std::optional<double> startPeakMiB(benchmark::State& state) {
    const std::optional<double> startKiB = pwbench::startPeakKiB(state);
    return startKiB ? std::optional(*startKiB / 1024.0) : std::nullopt;
}

// The bytes of the layers' bitmaps, held together until the first is traced.
double bitmapBytes(const std::vector<KVImageVectRep>& layers) {
    double bytes = 0;
    for (const KVImageVectRep& layer : layers)
        if (const pw::TraceBitmap* bitmap = layer.bitmap())
            bytes +=
                double(bitmap->height()) * bitmap->wordsPerRow() * sizeof(pw::TraceBitmap::Word);
    return bytes;
}

void BM_PeakMemoryOfATenThousandSquareTrace(benchmark::State& state) {
    const pf::Image input = pwbench::photoImage(Side, Side);
    const std::optional<double> before = startPeakMiB(state);
    if (!before)
        return;
    size_t layers = 0;
    for (auto _ : state) {
        auto traced = vectorizeToColourWithPrecision(input, 6, 3, 2);
        layers = traced->size();
        double left = Side, right = 0;
        for (KVImageVectRep& layer : *traced)
            if (const KVBezierPath* path = layer.vectorPath()) {
                left = std::min(left, double(path->bounds().origin.x));
                right =
                    std::max(right, double(path->bounds().origin.x + path->bounds().size.width));
            }
        // The outlines come back over the input's own points, not the scaled-down pixels.
        if (left < -1 || left > 10 || right < Side - 10 || right > Side + 1) {
            state.SkipWithError("outlines not scaled back to the input");
            return;
        }
    }
    state.counters["inputMiB"] = double(Side) * Side * 4 / MiB;
    state.counters["peakAboveInputMiB"] = peakMiB() - *before;
    state.counters["layers"] = double(layers);
}
BENCHMARK(BM_PeakMemoryOfATenThousandSquareTrace)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peak of tracing `input` as the vectorize command traces it (precision 6, octree, 2 %
// coverage), its layers one after the other, with the counters both cases below give.
void peakOfACommandTrace(benchmark::State& state, const QImage& input) {
    const std::optional<double> before = startPeakMiB(state);
    if (!before)
        return;
    size_t layers = 0;
    for (auto _ : state) {
        pw::PotraceImageTracer tracer;
        const std::vector<pw::TracedLayer> traced = tracer.vectorizeToColour(input, 72, 6, 3, 2);
        layers = traced.size();
        benchmark::DoNotOptimize(traced.data());
    }
    state.counters["inputMiB"] = double(input.sizeInBytes()) / MiB;
    state.counters["peakAboveInputMiB"] = peakMiB() - *before;
    state.counters["peakMiB"] = peakMiB();
    state.counters["layers"] = double(layers);
}

// A photo as the image reader gives a JPEG: opaque RGB32.
void BM_PeakMemoryOfADecodedPhotoTrace(benchmark::State& state) {
    const QImage input =
        pwbench::photoImage(3000, 2000).qImage().convertToFormat(QImage::Format_RGB32);
    // The layers' bitmaps as the tracer makes them: white's is never filled.
    const double layersBytes = bitmapBytes(*vectorizeToColourWithPrecision(
        input, 72, 6, 3, 2, [](const pf::Color& c) { return !pw::ImageTracer::countsAsWhite(c); }));
    peakOfACommandTrace(state, input);
    state.counters["layerBitmapsMiB"] = layersBytes / MiB;
}
BENCHMARK(BM_PeakMemoryOfADecodedPhotoTrace)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A grey scan as the image reader gives a PGM (8-bit grey): read a row at a time, as the ARGB32
// copy of the whole scan (four times the scan) is never made.
void BM_PeakMemoryOfAGreyScanTrace(benchmark::State& state) {
    const QImage input =
        pwbench::oneBitImage(2550, 3300).qImage().convertToFormat(QImage::Format_Grayscale8);
    peakOfACommandTrace(state, input);
}
BENCHMARK(BM_PeakMemoryOfAGreyScanTrace)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The grey layers are made from the image a bordered row at a time: beyond their bitmaps, no
// copy of the image is held. (Tracing this photo's threshold, all speckles, takes far more.)
void BM_PeakMemoryOfGreyLayers(benchmark::State& state) {
    const pf::Image input = pwbench::photoImage(3000, 2000);
    const std::optional<double> before = startPeakMiB(state);
    if (!before)
        return;
    double layersBytes = 0;
    for (auto _ : state) {
        const std::optional<std::vector<KVImageVectRep>> layers = vectorizeToGrayscale(input, 2);
        layersBytes = bitmapBytes(*layers);
    }
    state.counters["inputMiB"] = double(input.qImage().sizeInBytes()) / MiB;
    state.counters["layerBitmapsMiB"] = layersBytes / MiB;
    state.counters["peakAboveInputMiB"] = peakMiB() - *before;
}
BENCHMARK(BM_PeakMemoryOfGreyLayers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
