// KVBezierPath: building, transforming, path strings, archives and drawing with the cached path.
#include "geometry/GeometryArchiveClasses.h"
#include "geometry/KVBezierPath.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A closed star-like outline of `count` curves inside a 200 x 200 box, deterministic.
KVBezierPath curvePath(int count) {
    KVBezierPath path;
    path.moveToPoint({100, 0});
    for (int i = 1; i <= count; ++i) {
        // The angle starts at the top and ends on a full turn, so the last curve ends above the
        // centre again. With a count of 4 the ends are (200, 100), (100, 160), (0, 100) and (100,
        // 40), odd curves at radius 100 and even ones at 60.
        const double a = 6.283185307179586 * i / count;
        const float r = (i % 2) ? 100.0f : 60.0f;
        const pf::Point end{100 + r * float(std::sin(a)), 100 - r * float(std::cos(a))};
        // The end comes first, then the two control points, both set a few units from the end.
        path.curveToPoint(end, {end.x + 3, end.y - 2}, {end.x - 1.5f, end.y + 0.25f});
    }
    // An even count ends at radius 60, on (100, 40), so closing adds the straight edge back to the
    // start at (100, 0).
    path.closePath();
    return path;
}

// The path is built from empty in each pass, so growing its storage and freeing it are part of the
// time. The y values form a sawtooth from 0 to 7: point 9 is (9, 1).
void BM_LineToPoint(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        KVBezierPath path;
        path.moveToPoint({0, 0});
        for (int i = 0; i < count; ++i)
            path.lineToPoint({float(i), float(i & 7)});
        benchmark::DoNotOptimize(path.elementCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LineToPoint)->Arg(10000);

void BM_TransformUsingAffineTransform(benchmark::State& state) {
    KVBezierPath path = curvePath(static_cast<int>(state.range(0)));
    // Each pass transforms the result of the pass before, so the step must not let coordinates
    // grow. A shift with a half-degree turn is a rotation about a fixed point about 256 units from
    // the origin: the path circles it and is back after 720 passes, but for rounding. A shift
    // alone would carry it ever further away.
    pf::AffineTransform transform = pf::AffineTransform::translation(1, 2);
    transform.rotateByDegrees(0.5);
    for (auto _ : state) {
        path.transformUsingAffineTransform(transform);
        benchmark::DoNotOptimize(path.elements().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformUsingAffineTransform)->Arg(10000);

void BM_StringPathDescription(benchmark::State& state) {
    const KVBezierPath path = curvePath(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(path.stringPathDescription());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringPathDescription)->Arg(10000);

void BM_BezierPathFromStringPathDescrition(benchmark::State& state) {
    const std::string text = curvePath(static_cast<int>(state.range(0))).stringPathDescription();
    for (auto _ : state)
        benchmark::DoNotOptimize(KVBezierPath::bezierPathFromStringPathDescrition(text));
    // Counted in bytes of text, as that is the parser's input; the string is made once, before the
    // timing.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BezierPathFromStringPathDescrition)->Arg(10000);

void BM_KeyedArchiveRoundTrip(benchmark::State& state) {
    pw::geometry::registerArchiveClasses();
    const auto path = std::make_shared<KVBezierPath>(curvePath(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const QByteArray data = pf::KeyedArchiver::archivedDataWithRootObject(path);
        benchmark::DoNotOptimize(
            pf::KeyedUnarchiver::unarchiveObjectOfClass<KVBezierPath>(data).valueOr(nullptr));
    }
    // One item is a curve both written and read back.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KeyedArchiveRoundTrip)->Arg(1000);

// Drawing the same path again reuses its platform path; a change in between rebuilds it.
void BM_Fill(benchmark::State& state) {
    // The second argument picks the case: 0 fills an unchanged path, 1 changes it before each
    // fill.
    const bool changeBetweenFills = state.range(1) != 0;
    KVBezierPath path = curvePath(static_cast<int>(state.range(0)));
    pf::BitmapSurface surface(64, 64);
    // The same start point curvePath sets, so the change leaves the outline as it was and both
    // cases fill the same shape.
    const pf::Point first[1] = {{100, 0}};
    for (auto _ : state) {
        if (changeBetweenFills)
            path.setAssociatedPoints(first, 0);
        path.fill(surface.context());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Fill)->Args({2000, 0})->Args({2000, 1});

// Many small paths appended one after another, as outlines and contours are gathered.
void BM_AppendBezierPath(benchmark::State& state) {
    const KVBezierPath piece = KVBezierPath::bezierPathWithRect({0, 0, 10, 10});
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        KVBezierPath path;
        for (int i = 0; i < count; ++i)
            path.appendBezierPath(piece);
        benchmark::DoNotOptimize(path.elementCount());
    }
    // An item is one appended rectangle, not one path element.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AppendBezierPath)->Arg(2000);

void BM_Bounds(benchmark::State& state) {
    const KVBezierPath path = curvePath(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(path.bounds());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Bounds)->Arg(10000);

} // namespace
