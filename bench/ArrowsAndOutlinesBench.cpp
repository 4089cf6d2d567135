// Arrow heads on a shape's outline, stroke outlines of small and huge paths, gradient fills.
#include "geometry/KVBezierPath.h"
#include "geometry/kvArrowGenerator.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/Color.h"

#include <benchmark/benchmark.h>

namespace {

// A curve shape a user draws: four cubics across 400 units.
KVBezierPath squiggle() {
    return KVBezierPath::bezierPathFromStringPathDescrition(
        "M 0 0 C 40 80 60 80 100 0 C 140 -80 160 -80 200 0 C 240 80 260 80 300 0 "
        "C 340 -80 360 -80 400 0");
}

// A wave of `count` cubics, `scale` units per arch.
KVBezierPath wave(int count, float scale) {
    KVBezierPath path;
    path.moveToPoint({0, 0});
    for (int i = 0; i < count; ++i) {
        const float x = scale * static_cast<float>(i);
        const float h = (i % 2 ? -0.8f : 0.8f) * scale;
        path.curveToPoint({x + scale, 0}, {x + 0.3f * scale, h}, {x + 0.7f * scale, h});
    }
    return path;
}

// What a shape runs on every path or style change: both heads and the cut stroke.
void BM_ArrowsOnACurve(benchmark::State& state) {
    const KVBezierPath path = squiggle();
    const int type = static_cast<int>(state.range(0));
    for (auto _ : state) {
        kvArrowGenerator generator = kvArrowGenerator::arrowGeneratorWithPath(path);
        generator.setArrowStyleStart(type, type);
        generator.setStartSize(1.0f, 1.0f);
        generator.setStrokeWidth(2.0f);
        generator.computePath();
        benchmark::DoNotOptimize(generator.strokePath());
    }
}
BENCHMARK(BM_ArrowsOnACurve)->Arg(10)->Arg(45);

// A long freehand-like path of 1,000 cubics: only its two ends should cost.
void BM_ArrowsOnALongPath(benchmark::State& state) {
    const KVBezierPath path = wave(1000, 10.0f);
    for (auto _ : state) {
        kvArrowGenerator generator = kvArrowGenerator::arrowGeneratorWithPath(path);
        generator.setArrowStyleStart(10, 10);
        generator.setStartSize(1.0f, 1.0f);
        generator.setStrokeWidth(2.0f);
        generator.computePath();
        benchmark::DoNotOptimize(generator.strokePath());
    }
}
BENCHMARK(BM_ArrowsOnALongPath)->Unit(benchmark::kMicrosecond);

// The outline's cost follows the element count, not the extent: the same 100 cubics 10 units
// and 1,000 units wide (the wide one 100,000 units across).
void BM_StrokeOutline(benchmark::State& state) {
    const KVBezierPath path = wave(100, static_cast<float>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(KVBezierPath::bezierPathFromStrokePath(&path, 4.0f, 1, 1));
    }
}
BENCHMARK(BM_StrokeOutline)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A 512 x 512 point oval filled with each gradient type at 72 dpi.
void BM_FillGradient(benchmark::State& state) {
    pf::BitmapSurface surface(512, 512);
    const KVBezierPath oval = KVBezierPath::bezierPathWithOvalInRect({0, 0, 512, 512});
    const int type = static_cast<int>(state.range(0));
    for (auto _ : state) {
        oval.fillGradient(surface.context(), {256, 256}, {512, 256}, {1, 0, 0, 1}, {0, 0, 1, 1},
                          type);
        benchmark::DoNotOptimize(surface.pixelAt(256, 256));
    }
}
BENCHMARK(BM_FillGradient)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
