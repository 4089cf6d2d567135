// Arrange › Booleans on shapes, the whole road: outlines to contours, the clip, and the result
// smoothed back into a shape.
#include "geometry/KVBezierPath.h"
#include "geometry/plBooleans.h"
#include "model/elements/plDatabaseShape.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::shared_ptr<plDatabaseShape> shapeOf(KVBezierPath outline, KVWindingRule rule) {
    outline.setWindingRule(rule);
    return plDatabaseShape::shapeCreateWithKVBezierPath(outline, nullptr);
}

// A rounded rectangle and an oval over one of its corners, both filled by the non-zero rule as
// drawn shapes are (the even-odd rule as argument 1), by operation number.
void BM_BooleanOfShapes(benchmark::State& state) {
    const KVWindingRule rule = state.range(1) ? KVEvenOddWindingRule : KVNonZeroWindingRule;
    const auto tool = shapeOf(KVBezierPath::bezierPathWithRoundedRect({0, 0, 400, 300}, 25), rule);
    const auto target = shapeOf(KVBezierPath::bezierPathWithOvalInRect({250, 180, 300, 240}), rule);
    const int operation = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::optional<pw::ContourArray> contours = plBooleans::booleanOperation(
            operation, tool->contoursFromShape(), {target->contoursFromShape()});
        benchmark::DoNotOptimize(plDatabaseShape::shapeCreateWithContour(*contours, nullptr));
    }
}
BENCHMARK(BM_BooleanOfShapes)
    ->ArgsProduct({{plBooleans::kUnite, plBooleans::kSubtract, plBooleans::kIntersect,
                    plBooleans::kExclusiveOr},
                   {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
