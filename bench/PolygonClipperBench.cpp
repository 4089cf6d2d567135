// Polygon clipping speed against Clipper on the same polygon pairs of 1,000 to 100,000 vertices.
#include "geometry/PolygonClipper.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <utility>

namespace {

// Clipper works on integers: document points are scaled by this factor.
constexpr double kClipperScale = 1 << 16;

// A wavy closed outline like a flattened curve: `vertices` points around (cx, cy) with a radius
// that undulates `waves` times and a little deterministic jitter, so that vertices never line up.
ClipVertexList flower(int vertices, double cx, double cy, int waves, double phase, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.002, 0.002);
    ClipVertexList contour(vertices);
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / vertices;
        const double radius = 300 * (1 + 0.2 * std::sin(waves * angle + phase) + jitter(random));
        contour[i] = {cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
    }
    return contour;
}

struct Pair {
    ClipPolygon subject, clip;
    ClipperLib::Paths clipperSubject, clipperClip;
};

ClipperLib::Paths toClipper(const ClipPolygon& polygon) {
    ClipperLib::Paths paths;
    for (const ClipVertexList& contour : polygon.contours) {
        ClipperLib::Path& path = paths.emplace_back();
        path.reserve(contour.size());
        for (const ClipVertex& v : contour)
            path.push_back({static_cast<ClipperLib::cInt>(std::llround(v.x * kClipperScale)),
                            static_cast<ClipperLib::cInt>(std::llround(v.y * kClipperScale))});
    }
    return paths;
}

// Each polygon of the pair has `vertices` vertices; the two overlap widely and cross along
// their wavy rims.
const Pair& pairOf(int vertices) {
    static std::map<int, Pair> pairs;
    auto found = pairs.find(vertices);
    if (found != pairs.end())
        return found->second;
    Pair pair;
    pair.subject.contours.push_back(flower(vertices, 0, 0, 17, 0, 1));
    pair.subject.holeFlags.push_back(0);
    pair.clip.contours.push_back(flower(vertices, 120, 70, 23, 0.5, 2));
    pair.clip.holeFlags.push_back(0);
    pair.clipperSubject = toClipper(pair.subject);
    pair.clipperClip = toClipper(pair.clip);
    return pairs.emplace(vertices, std::move(pair)).first->second;
}

const ClipperLib::ClipType kClipperTypes[] = {ClipperLib::ctDifference, ClipperLib::ctIntersection,
                                              ClipperLib::ctXor, ClipperLib::ctUnion};

void ours(benchmark::State& state) {
    const auto operation = static_cast<ClipOperation>(state.range(0));
    const Pair& pair = pairOf(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ClipPolygon result;
        clipPolygon(operation, pair.subject, pair.clip, result);
        benchmark::DoNotOptimize(result.contours.data());
    }
}

void clipper(benchmark::State& state) {
    const ClipperLib::ClipType type = kClipperTypes[state.range(0)];
    const Pair& pair = pairOf(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ClipperLib::Clipper engine;
        engine.AddPaths(pair.clipperSubject, ClipperLib::ptSubject, true);
        engine.AddPaths(pair.clipperClip, ClipperLib::ptClip, true);
        ClipperLib::Paths solution;
        engine.Execute(type, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(solution.data());
    }
}

void operationsAndSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"op", "vertices"});
    for (int operation : {ClipUnion, ClipIntersection, ClipDifference})
        for (int vertices : {1000, 10000, 100000})
            b->Args({operation, vertices});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(ours)->Apply(operationsAndSizes);
BENCHMARK(clipper)->Apply(operationsAndSizes);
