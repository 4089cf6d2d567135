// Peak memory of colour tracing a 10,000 x 10,000 photo (traced at 16 million pixels at most),
// beyond the input itself. Its own program, so the process's peak belongs to this one trace.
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

} // namespace
