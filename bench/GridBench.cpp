// Cost of the document grid: drawing a screenful at several densities, the largest page with the
// smallest step, and snapping points.
#include "model/settings/KVGridManager.h"

#include "platform/graphics/BitmapSurface.h"

#include <benchmark/benchmark.h>

namespace {

// A 1920 x 1080 screen in document space (y down) at `scale` pixels per point.
struct Screen {
    explicit Screen(double scale) : surface(1920, 1080) {
        surface.context().translateCTM(0, 1080);
        surface.context().scaleCTM(scale, -scale);
        visible = {0, 0, float(1920 / scale), float(1080 / scale)};
    }
    pf::BitmapSurface surface;
    pf::Rect visible;
};

// Arguments: the grid type (0 rectangular, 1 radial) and the sub-steps.
void BM_DrawScreenOfGrid(benchmark::State& state) {
    KVGridManager manager;
    manager.setGridType(int(state.range(0)), 25, int(state.range(1)), 24, {0.5f, 0.5f},
                        {1920, 1080});
    Screen screen(1.0);
    int lines = 0;
    for (auto _ : state)
        lines = manager.drawGrid(screen.surface.context(), screen.visible);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_DrawScreenOfGrid)
    ->Args({0, 1})
    ->Args({0, 5})
    ->Args({1, 1})
    ->Args({1, 5})
    ->Unit(benchmark::kMillisecond);

// A 0.01-point step on a 14,400-point page, drawn over the whole page at the zoom where its
// lines are just far enough apart to be drawn: refused at once by the line cap.
void BM_DrawTinyStepOverLargestPage(benchmark::State& state) {
    KVGridManager manager;
    manager.setGridType(0, 0.01f, 1, 24, {0, 0}, {14400, 14400});
    Screen screen(400.0);
    int lines = 0;
    for (auto _ : state)
        lines = manager.drawGrid(screen.surface.context(), {0, 0, 14400, 14400});
    state.counters["lines"] = lines;
}
BENCHMARK(BM_DrawTinyStepOverLargestPage);

// The same grid over the screen that zoom shows: a few hundred lines.
void BM_DrawTinyStepVisibleArea(benchmark::State& state) {
    KVGridManager manager;
    manager.setGridType(0, 0.01f, 1, 24, {0, 0}, {14400, 14400});
    Screen screen(400.0);
    int lines = 0;
    for (auto _ : state)
        lines = manager.drawGrid(screen.surface.context(), screen.visible);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_DrawTinyStepVisibleArea)->Unit(benchmark::kMillisecond);

void BM_SnapPoint(benchmark::State& state) {
    KVGridManager manager;
    manager.setGridType(int(state.range(0)), 25, 5, 24, {0.5f, 0.5f}, {1000, 1000});
    float x = 0;
    for (auto _ : state) {
        x = x > 1000 ? 0 : x + 0.37f;
        benchmark::DoNotOptimize(manager.snapPoint({x, 1000 - x}));
    }
}
BENCHMARK(BM_SnapPoint)->Arg(0)->Arg(1);

} // namespace
