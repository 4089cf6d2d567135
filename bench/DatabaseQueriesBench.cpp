// Speed of the database's questions while the mouse moves over a large drawing: 10,000 shapes in
// 10 layers over a 1920 x 1080 page; a click's hit test, a rubber band, and the snapping a drag
// asks for at every step.
#include "bench/SeededSequence.h"
#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/database/plLayer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr float Width = 1920.0f;
constexpr float Height = 1080.0f;
constexpr int Layers = 10;

// Rectangles, ovals, rounded rectangles, polygons and stars, filled or not, some turned, spread
// over the page and dealt round the layers.
std::unique_ptr<plDatabase> layeredDrawing(int count) {
    auto database = std::make_unique<plDatabase>();
    for (int l = 1; l < Layers; ++l)
        database->mutableLayers().append(database->layerWithUniqueName());
    const auto extra = std::make_shared<plElementExtra>();
    pwbench::SeededSequence random(42);
    for (int i = 0; i < count; ++i) {
        const pf::Rect box(random.next(Width - 60), random.next(Height - 60), 8 + random.next(50),
                           8 + random.next(50));
        std::shared_ptr<plDatabaseShape> shape(
            plDatabaseShape::shapeCreate(1 + i % 5, box, nullptr, extra));
        plAttribute& style = *shape->attribute();
        pw::setStyleLayer(style, database->layers()[size_t(i % Layers)]->identifier());
        pw::setStyleFillMode(style,
                             i % 3 == 0 ? pw::StyleCode::FillNone : pw::StyleCode::FillColor);
        if (i % 7 == 0)
            shape->rotateAngle(random.next(90));
        database->appendDbElement(shape);
    }
    return database;
}

std::vector<pf::Point> pointsOnPage(int count) {
    pwbench::SeededSequence random(42);
    std::vector<pf::Point> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(random.next(Width), random.next(Height));
    return points;
}

void BM_PointHitTest(benchmark::State& state) {
    const auto database = layeredDrawing(int(state.range(0)));
    const std::vector<pf::Point> points = pointsOnPage(64);
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(database->fistElementAtPoint(points[k++ % points.size()]));
}
BENCHMARK(BM_PointHitTest)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A click on empty page: every element of every layer is asked.
void BM_PointHitTestMiss(benchmark::State& state) {
    const auto database = layeredDrawing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(database->fistElementAtPoint({-500, -500}));
}
BENCHMARK(BM_PointHitTestMiss)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RubberBand(benchmark::State& state) {
    const auto database = layeredDrawing(int(state.range(0)));
    std::vector<int> found;
    for (auto _ : state) {
        database->elementsInRect(found, {400, 200, 300, 300});
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["enclosed"] = double(found.size());
}
BENCHMARK(BM_RubberBand)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One drag step asks three questions: the nearest bound alignment, the nearest border point and
// the alignment with vertices.
template <class Question> void snapStep(benchmark::State& state, Question question) {
    const auto database = layeredDrawing(int(state.range(0)));
    const std::vector<pf::Point> points = pointsOnPage(64);
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(question(*database, points[k++ % points.size()]));
}

void BM_SnapBoundAlignment(benchmark::State& state) {
    snapStep(state, [](const plDatabase& database, pf::Point p) {
        pf::Point converted = p, found;
        return database.findBoundAlignmentInDatabase(p, converted, found);
    });
}
BENCHMARK(BM_SnapBoundAlignment)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SnapBorderPoint(benchmark::State& state) {
    snapStep(state, [](const plDatabase& database, pf::Point p) {
        pf::Point converted = p;
        return database.findBorderOrEdgePointInDatabase(p, converted);
    });
}
BENCHMARK(BM_SnapBorderPoint)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SnapAlignWithVertices(benchmark::State& state) {
    snapStep(state, [](const plDatabase& database, pf::Point p) {
        std::optional<pf::PlatformPath> geometry;
        return database.snapAlignPoint(p, geometry);
    });
}
BENCHMARK(BM_SnapAlignWithVertices)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
