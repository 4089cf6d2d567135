// Cubic segment costs: arc length and its inverse over 10,000 random cubics, point projection.
#include "geometry/EUCubicBezier2d.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kCubicCount = 10000;

std::vector<EUCubicBezier2d> randomCubics() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
    std::vector<EUCubicBezier2d> cubics;
    cubics.reserve(kCubicCount);
    for (int i = 0; i < kCubicCount; ++i) {
        EUPoint2d p[4];
        for (EUPoint2d& point : p)
            point.set(coordinate(random), coordinate(random));
        cubics.emplace_back(p[0], p[1], p[2], p[3]);
    }
    return cubics;
}

const std::vector<EUCubicBezier2d>& cubics() {
    static const std::vector<EUCubicBezier2d> all = randomCubics();
    return all;
}

// One pass over all cubics per iteration.
void BM_CubicLength(benchmark::State& state) {
    for (auto _ : state) {
        double sum = 0;
        for (const EUCubicBezier2d& c : cubics())
            sum += c.length();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCubicCount);
}
BENCHMARK(BM_CubicLength)->Unit(benchmark::kMillisecond);

// The parameter at a third of each cubic's length (the length itself is computed inside).
void BM_CubicParameterAtLength(benchmark::State& state) {
    std::vector<double> thirds;
    for (const EUCubicBezier2d& c : cubics())
        thirds.push_back(c.length() / 3);
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < thirds.size(); ++i)
            sum += cubics()[i].parameterAtLength(thirds[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCubicCount);
}
BENCHMARK(BM_CubicParameterAtLength)->Unit(benchmark::kMillisecond);

// The distribution of interval counts the length search stops at, which drives its cost.
void BM_CubicLengthIntervals(benchmark::State& state) {
    for (auto _ : state) {
        int atTen = 0;
        int atCap = 0;
        long total = 0;
        for (const EUCubicBezier2d& c : cubics()) {
            int n = 0;
            c.lengthWithIntervals(n);
            atTen += n == 10;
            atCap += n == 1000;
            total += n;
        }
        state.counters["mean_n"] = double(total) / kCubicCount;
        state.counters["at_10"] = atTen;
        state.counters["at_cap"] = atCap;
    }
}
BENCHMARK(BM_CubicLengthIntervals)->Unit(benchmark::kMillisecond)->Iterations(1);

// Worst case: at a cusp the speed has a kink, Simpson's rule converges slowly and the search runs
// to its interval cap; length and inverse stay bounded by that cap.
void BM_CubicLengthAndInverseAtCusp(benchmark::State& state) {
    const EUCubicBezier2d cusp({0, 0}, {100, 100}, {0, 100}, {100, 0});
    for (auto _ : state) {
        int n = 0;
        const double length = cusp.lengthWithIntervals(n);
        benchmark::DoNotOptimize(cusp.parameterAtLength(length / 3));
        state.counters["n"] = n;
    }
}
BENCHMARK(BM_CubicLengthAndInverseAtCusp)->Unit(benchmark::kMillisecond);

// A cubic with a NaN coordinate, as damaged input brings: no sum can converge.
void BM_CubicLengthOfNaN(benchmark::State& state) {
    const EUCubicBezier2d damaged({0, 0}, {std::nan(""), 100}, {0, 100}, {100, 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(damaged.length());
}
BENCHMARK(BM_CubicLengthOfNaN)->Unit(benchmark::kMicrosecond);

// The reference sum of the length with the speed from the Bernstein tables (speedAt) instead of
// the power form the length uses: the ratio to BM_SimpsonPowerForm justifies the power form.
void BM_SimpsonBernsteinSpeed(benchmark::State& state) {
    const EUCubicBezier2d& c = cubics()[0];
    for (auto _ : state) {
        const int n = 1000;
        const double h = 1.0 / (2.0 * n);
        double sum = c.speedAt(0) + c.speedAt(1);
        for (int i = 1; i < 2 * n; ++i)
            sum += (i % 2 ? 4.0 : 2.0) * c.speedAt(i * h);
        benchmark::DoNotOptimize(sum * h / 3);
    }
}
BENCHMARK(BM_SimpsonBernsteinSpeed)->Unit(benchmark::kMicrosecond);

void BM_SimpsonPowerForm(benchmark::State& state) {
    const EUCubicBezier2d& c = cubics()[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(c.simpsonLength(1000, 0, 1));
}
BENCHMARK(BM_SimpsonPowerForm)->Unit(benchmark::kMicrosecond);

// Nearest point of a cubic to a random point near it.
void BM_CubicProject(benchmark::State& state) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-100.0, 1100.0);
    std::vector<EUPoint2d> points(kCubicCount);
    for (EUPoint2d& p : points)
        p.set(coordinate(random), coordinate(random));
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kCubicCount; ++i) {
            EUPoint2d nearest;
            double t = 0;
            double d = 0;
            cubics()[i].project(points[i], nullptr, &nearest, &t, &d);
            sum += d;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCubicCount);
}
BENCHMARK(BM_CubicProject)->Unit(benchmark::kMillisecond);

} // namespace
