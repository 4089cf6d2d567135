// Hit tests, nearest points and lengths on a path of 1,000 curve elements.
#include "geometry/EUCubicBezier2d.h"
#include "geometry/KVBezierPath.h"
#include "geometry/PlatformPathTrimming.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCurveCount = 1000;

// A wave along the x axis: 1,000 arches 10 units wide, alternately up and down, 6 units high.
KVBezierPath wave() {
    KVBezierPath path;
    path.moveToPoint({0, 0});
    for (int i = 0; i < kCurveCount; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        const float h = (i % 2) ? -8.0f : 8.0f;
        path.curveToPoint({x + 10, 0}, {x + 3, h}, {x + 7, h});
    }
    return path;
}

// A hit near the middle of the wave, and a miss beside it that must look at every piece.
constexpr pf::Point kNear{5003.0f, 5.0f};
constexpr pf::Point kAside{5003.0f, 40.0f};

void BM_PickHit(benchmark::State& state) {
    const KVBezierPath path = wave();
    for (auto _ : state)
        benchmark::DoNotOptimize(path.pick(kNear, 3.0f));
}
BENCHMARK(BM_PickHit);

void BM_PickMiss(benchmark::State& state) {
    const KVBezierPath path = wave();
    for (auto _ : state)
        benchmark::DoNotOptimize(path.pick(kAside, 3.0f));
}
BENCHMARK(BM_PickMiss);

// The miss without the control-box bound: every cubic projected, as a reference for the bound.
void BM_PickMissProjectingEveryCurve(benchmark::State& state) {
    const KVBezierPath path = wave();
    const EUPoint2d query = euPointFromNSPoint(kAside);
    for (auto _ : state) {
        bool hit = false;
        pf::Point current = path.elements()[0].points[0];
        for (const KVPathElement& element : path.elements().subspan(1)) {
            const EUCubicBezier2d cubic(
                euPointFromNSPoint(current), euPointFromNSPoint(element.points[0]),
                euPointFromNSPoint(element.points[1]), euPointFromNSPoint(element.points[2]));
            hit = hit || euDistancePointToCubic(query, cubic) < 3.0;
            current = element.points[2];
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PickMissProjectingEveryCurve);

// A click among dense curves: 1,000 arches 0.1 apart, half of whose control boxes hold the
// point; each of those is projected, none lies near enough to be hit.
void BM_PickMissAmongArches(benchmark::State& state) {
    KVBezierPath arches;
    for (int i = 0; i < kCurveCount; ++i) {
        const float y = 0.1f * static_cast<float>(i);
        arches.moveToPoint({0, y});
        arches.curveToPoint({100, y}, {0, y + 50}, {100, y + 50});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(arches.pick({50.0f, 75.05f}, 0.01f));
}
BENCHMARK(BM_PickMissAmongArches);

void BM_ProjectPointOnPath(benchmark::State& state) {
    const KVBezierPath path = wave();
    for (auto _ : state)
        benchmark::DoNotOptimize(path.projectPointOnPath(kAside));
}
BENCHMARK(BM_ProjectPointOnPath);

void BM_NearestPathPoint(benchmark::State& state) {
    const KVBezierPath path = wave();
    for (auto _ : state)
        benchmark::DoNotOptimize(path.nearestPathPoint(kAside));
}
BENCHMARK(BM_NearestPathPoint);

void BM_ProjectPointOnPathAndComputeLength(benchmark::State& state) {
    const KVBezierPath path = wave();
    for (auto _ : state)
        benchmark::DoNotOptimize(path.projectPointOnPathAndComputeLength(kAside));
}
BENCHMARK(BM_ProjectPointOnPathAndComputeLength);

void BM_Length(benchmark::State& state) {
    const KVBezierPath path = wave();
    for (auto _ : state)
        benchmark::DoNotOptimize(path.length());
}
BENCHMARK(BM_Length);

// Half way along: the curves up to the middle are measured once each.
void BM_EvaluatePathAtLength(benchmark::State& state) {
    const KVBezierPath path = wave();
    const double half = path.length() / 2.0;
    pf::Point point;
    for (auto _ : state)
        benchmark::DoNotOptimize(path.evaluatePathAtLength(half, point));
}
BENCHMARK(BM_EvaluatePathAtLength)->Unit(benchmark::kMicrosecond);

void BM_LengthWithMaximumError(benchmark::State& state) {
    const KVBezierPath path = wave();
    for (auto _ : state)
        benchmark::DoNotOptimize(path.lengthWithMaximumError(0.1));
}
BENCHMARK(BM_LengthWithMaximumError);

void BM_PlatformPathLengthWithMaximumError(benchmark::State& state) {
    const pf::PlatformPath path = wave().nsbezierPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(lengthWithMaximumError(path, 0.1));
}
BENCHMARK(BM_PlatformPathLengthWithMaximumError);

void BM_TrimToHalfLength(benchmark::State& state) {
    const KVBezierPath path = wave();
    const double half = path.lengthWithMaximumError(0.1) / 2.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(path.bezierPathByTrimmingToLength(half).elementCount());
}
BENCHMARK(BM_TrimToHalfLength);

// A cut next to the start of one curve with no error to meet: the bisection of the cut is
// bounded by the precision of its parameter, every measure runs at full depth.
void BM_PlatformPathTrimWithoutErrorNearTheStart(benchmark::State& state) {
    pf::PlatformPath arch;
    arch.moveTo(pf::PointD(0, 0));
    arch.curveTo(pf::PointD(10, 0), pf::PointD(0, 10), pf::PointD(10, 10));
    for (auto _ : state)
        benchmark::DoNotOptimize(bezierPathByTrimmingToLength(arch, 1e-300, -1.0).elementCount());
}
BENCHMARK(BM_PlatformPathTrimWithoutErrorNearTheStart)->Unit(benchmark::kMillisecond);

// An arrow head's cut: a few units from the start, the rest of the wave copied.
void BM_TrimFromShortLength(benchmark::State& state) {
    const KVBezierPath path = wave();
    for (auto _ : state)
        benchmark::DoNotOptimize(path.bezierPathByTrimmingFromLength(15.0).elementCount());
}
BENCHMARK(BM_TrimFromShortLength);

} // namespace
