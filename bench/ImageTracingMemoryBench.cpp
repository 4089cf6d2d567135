// Peak memory of colour tracing a 10,000 x 10,000 photo (traced at 16 million pixels at most),
// beyond the input itself, and of a 3,000 x 2,000 photo as a JPEG decodes (opaque RGB32). The
// process's peak is started again once the input is made, so that it belongs to the trace and
// not to the input's temporary copies.
#include "bench/PeakMemory.h"
#include "bench/TracingInputs.h"
#include "import/tracing/ImageTracing.h"
#include "import/tracing/PotraceImageTracer.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int Side = 10000;

double peakMiB() {
    return pwbench::statusKiB("VmHWM") / 1024.0;
}

void BM_PeakMemoryOfATenThousandSquareTrace(benchmark::State& state) {
    const pf::Image input = pwbench::photoImage(Side, Side);
    const std::optional<double> startKiB = pwbench::startPeakKiB(state);
    if (!startKiB)
        return;
    const double before = *startKiB / 1024.0;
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
    state.counters["inputMiB"] = double(Side) * Side * 4 / (1024.0 * 1024.0);
    state.counters["peakAboveInputMiB"] = peakMiB() - before;
    state.counters["layers"] = double(layers);
}
BENCHMARK(BM_PeakMemoryOfATenThousandSquareTrace)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A photo as the image reader gives a JPEG: opaque RGB32, traced as the vectorize command
// traces it (precision 6, octree, 2 % coverage), its layers one after the other.
void BM_PeakMemoryOfADecodedPhotoTrace(benchmark::State& state) {
    const QImage input =
        pwbench::photoImage(3000, 2000).qImage().convertToFormat(QImage::Format_RGB32);
    const std::optional<double> startKiB = pwbench::startPeakKiB(state);
    if (!startKiB)
        return;
    const double before = *startKiB / 1024.0;
    size_t layers = 0;
    for (auto _ : state) {
        pw::PotraceImageTracer tracer;
        const std::vector<pw::TracedLayer> traced = tracer.vectorizeToColour(input, 72, 6, 3, 2);
        layers = traced.size();
        benchmark::DoNotOptimize(traced.data());
    }
    state.counters["inputMiB"] = double(input.sizeInBytes()) / (1024.0 * 1024.0);
    state.counters["peakAboveInputMiB"] = peakMiB() - before;
    state.counters["peakMiB"] = peakMiB();
    state.counters["layers"] = double(layers);
}
BENCHMARK(BM_PeakMemoryOfADecodedPhotoTrace)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
