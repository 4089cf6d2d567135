// Cost of model setters with and without observers, and of copies through the setters.
#include "model/elements/plElementExtra.h"
#include "model/database/plLayer.h"

#include <benchmark/benchmark.h>

namespace {

struct Sink : pw::Observer {
    int told = 0;
    void observeValueForKeyPath(QStringView, pw::Observable&, const pw::Change& change,
                                void*) override {
        told += change.newValue.isNone() ? 0 : 1;
    }
};

void BM_SetterUnobserved(benchmark::State& state) {
    plElementExtra extra;
    float v = 0;
    for (auto _ : state)
        extra.setStarSides(v += 1);
    benchmark::DoNotOptimize(extra.starSides());
}
BENCHMARK(BM_SetterUnobserved);

// The document's way: one observer on every key, asking for new and old values.
void BM_SetterObservedNewAndOld(benchmark::State& state) {
    plElementExtra extra;
    Sink sink;
    extra.addAttributeObserver(&sink, pw::ObservingOptionNew | pw::ObservingOptionOld, nullptr);
    float v = 0;
    for (auto _ : state)
        extra.setStarSides(v += 1);
    extra.removeAttributeObserver(&sink);
    benchmark::DoNotOptimize(sink.told);
}
BENCHMARK(BM_SetterObservedNewAndOld);

void BM_CopyThroughSetters(benchmark::State& state) {
    plLayer layer;
    layer.setName("A layer with a name");
    for (auto _ : state)
        benchmark::DoNotOptimize(layer.copy());
}
BENCHMARK(BM_CopyThroughSetters);

} // namespace
