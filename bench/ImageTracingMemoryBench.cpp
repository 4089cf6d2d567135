// Peak memory of colour tracing a 10,000 x 10,000 photo (traced at 16 million pixels at most),
// beyond the input itself. Its own program, so the process's peak belongs to this one trace.
#include "bench/TracingInputs.h"
#include "import/ImageTracing.h"

#include <benchmark/benchmark.h>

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
        for (KVImageVectRep& layer : *traced) {
            const KVBezierPath* path = layer.vectorPath();
            // The outlines come back in the input's points, not the scaled-down pixels.
            if (path && (path->bounds().size.width > Side + 1 || path->bounds().origin.x < -1)) {
                state.SkipWithError("outlines not scaled back to the input");
                return;
            }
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

} // namespace
