// Curve fitting of freehand strokes and polygonal outlines, and whole-path node edits.
#include "geometry/CurveFitter.h"
#include "geometry/KVBezierPath.h"
#include "geometry/PlatformPathCurveFitting.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// A hand-drawn looking stroke: a slow loop-de-loop sampled about every 1.5 units, with up to half
// a unit of jitter in each coordinate. The generator's raw output is fixed by the standard, so the
// stroke is the same everywhere.
std::vector<pf::PointD> freehandStroke(int count) {
    std::mt19937 random(20261212);
    auto jitter = [&random] { return (random() / double(std::mt19937::max()) - 0.5); };
    std::vector<pf::PointD> stroke;
    stroke.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.01;
        stroke.push_back({i * 0.6 + 40.0 * std::cos(t) + jitter(),
                          120.0 * std::sin(t * 0.7) + 40.0 * std::sin(t) + jitter()});
    }
    return stroke;
}

pf::PlatformPath polygonalCircle(int count) {
    pf::PlatformPath path;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * std::numbers::pi * i / count;
        const pf::PointD p{1000.0 * std::cos(a), 1000.0 * std::sin(a)};
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closePath();
    return path;
}

// The freehand tool's error, 8, and a tight one that splits far more.
void BM_FitFreehandStroke(benchmark::State& state) {
    const std::vector<pf::PointD> stroke = freehandStroke(10000);
    const double maxError = static_cast<double>(state.range(0));
    pw::CurveFitter fitter;
    std::vector<pf::PointD> cubics;
    for (auto _ : state) {
        cubics.clear();
        fitter.fit(stroke, maxError, cubics);
        benchmark::DoNotOptimize(cubics.data());
    }
    state.counters["cubics"] = static_cast<double>(cubics.size() / 4);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stroke.size()));
}
BENCHMARK(BM_FitFreehandStroke)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond);

// Smoothing a boolean result: error min(w, h) / 1000, corners above pi/6.
void BM_SmartCurveFitPolygonalCircle(benchmark::State& state) {
    const pf::PlatformPath circle = polygonalCircle(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bezierpathSmartCurveFit(circle, 2.0f, std::numbers::pi / 6));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SmartCurveFitPolygonalCircle)->Arg(10000)->Unit(benchmark::kMillisecond);

// Whole-path smoothing edits every node on one span form.
void BM_SmoothingPath(benchmark::State& state) {
    const KVBezierPath path = KVBezierPath(polygonalCircle(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(path.bezierPathBySmoothingPath());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SmoothingPath)->Arg(10000)->Unit(benchmark::kMillisecond);

// Free ends of a long sketched polyline, as end-point snapping asks for them.
void BM_EndPoints(benchmark::State& state) {
    KVBezierPath path;
    for (const pf::PointD& p : freehandStroke(static_cast<int>(state.range(0)))) {
        if (path.isEmpty())
            path.moveToPoint(p.toPoint());
        else
            path.lineToPoint(p.toPoint());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(path.endPoints());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EndPoints)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
