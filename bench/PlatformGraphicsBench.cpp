// Speed of the platform graphics layer: path geometry, stroke outlines and shadowed drawing.
#include "platform/BitmapSurface.h"
#include "platform/PlatformPath.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A deterministic path of `count` overlapping ovals (four cubics each).
pf::PlatformPath ovals(int count) {
    pf::PlatformPath path;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>((i * 37) % 400);
        const float y = static_cast<float>((i * 91) % 400);
        path.appendOval(pf::Rect(x, y, 60.0f + i % 50, 40.0f + i % 30));
    }
    return path;
}

void BM_ContainsPoint(benchmark::State& state) {
    const pf::PlatformPath path = ovals(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const pf::PointD p{(i * 13) % 460 + 0.5, (i * 29) % 440 + 0.5};
        benchmark::DoNotOptimize(path.containsPoint(p, pf::WindingRule::EvenOdd));
        ++i;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ContainsPoint)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void BM_TightBounds(benchmark::State& state) {
    const pf::PlatformPath path = ovals(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(path.bounds());
}
BENCHMARK(BM_TightBounds)->Arg(100)->Arg(1000);

void BM_Flatten(benchmark::State& state) {
    const pf::PlatformPath path = ovals(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(path.flattened(0.6).elementCount());
}
BENCHMARK(BM_Flatten);

void BM_StrokedOutline(benchmark::State& state) {
    pf::PlatformPath path = ovals(static_cast<int>(state.range(0)));
    path.setLineWidth(4);
    path.setLineJoinStyle(pf::LineJoin::Round);
    for (auto _ : state)
        benchmark::DoNotOptimize(path.strokedOutline().elementCount());
}
BENCHMARK(BM_StrokedOutline)->Arg(10)->Arg(100);

// One shadowed fill into a 1000 x 1000 bitmap, by blur radius.
void BM_ShadowedFill(benchmark::State& state) {
    pf::BitmapSurface surface(1000, 1000);
    pf::GraphicsContext& gc = surface.context();
    gc.setShadow(pf::Size(8, -8), static_cast<double>(state.range(0)), pf::Color(0, 0, 0, 0.5f));
    const pf::PlatformPath path = ovals(20);
    for (auto _ : state)
        gc.fill(path);
}
BENCHMARK(BM_ShadowedFill)->Arg(0)->Arg(10)->Arg(40);

} // namespace
