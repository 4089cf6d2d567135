// Peak memory of colour tracing a 10,000 x 10,000 photo (traced at 16 million pixels at most),
// beyond the input itself, and of a 3,000 x 2,000 photo as a JPEG decodes (opaque RGB32). Its
// own program, so the process's peak belongs to the trace: run one benchmark at a time
// (--benchmark_filter), as a process's peak only grows.
#include "bench/TracingInputs.h"
#include "import/tracing/ImageTracing.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <sys/resource.h>

namespace {

constexpr int Side = 10000;

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_PeakMemoryOfATenThousandSquareTrace(benchmark::State& state) {
    const pf::Image input = pwbench::photoImage(Side, Side);
    const double before = peakMiB();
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

// A photo as the image reader gives a JPEG: opaque RGB32, traced through the program's
// QImage entry at precision 6, octree, 2 % coverage.
void BM_PeakMemoryOfADecodedPhotoTrace(benchmark::State& state) {
    const QImage input = pwbench::photoImage(3000, 2000).qImage().convertToFormat(QImage::Format_RGB32);
    const double before = peakMiB();
    size_t layers = 0;
    for (auto _ : state) {
        auto traced = vectorizeToColourWithPrecision(input, 72, 6, 3, 2);
        layers = traced->size();
        for (KVImageVectRep& layer : *traced)
            benchmark::DoNotOptimize(layer.vectorPath());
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
