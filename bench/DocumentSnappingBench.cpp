// Speed of one snap as a drag asks for it at every step: the document's candidates (page,
// nearest element point, element bounds, guides) and their resolution, over 1,000 and 10,000
// shapes spread on the page with 20 guides.
#include "bench/SeededSequence.h"
#include "document/MyDocument.h"
#include "model/core/ProcessInitialiser.h"
#include "model/settings/kvGuide.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/elements/plElementExtra.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr float Width = 612.0f;
constexpr float Height = 792.0f;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_DocumentSnappingBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    pw::initialiseProcess();
    return app;
}

// A document with `count` small shapes over its page and 20 guides, without undo records.
std::unique_ptr<MyDocument> drawing(int count) {
    auto document = std::make_unique<MyDocument>();
    document->makeWindowControllers();
    plDatabase& database = document->database();
    const auto extra = std::make_shared<plElementExtra>();
    pwbench::SeededSequence random(42);
    for (int i = 0; i < count; ++i) {
        const pf::Rect box(random.next(Width - 20), random.next(Height - 20), 2 + random.next(18),
                           2 + random.next(18));
        database.appendDbElement(plDatabaseShape::shapeCreate(1 + i % 5, box, nullptr, extra));
    }
    auto guides = document->documentProperty().mutableGuideDatabase();
    for (int i = 0; i < 20; ++i)
        guides.append(kvGuide::guideFromPoint({random.next(Width), random.next(Height)},
                                              float(i % 3) * 45.0f));
    return document;
}

void BM_SnapOneDragStep(benchmark::State& state) {
    application();
    const auto document = drawing(int(state.range(0)));
    pwbench::SeededSequence random(7);
    std::vector<pf::Point> points;
    for (int i = 0; i < 64; ++i)
        points.emplace_back(random.next(Width), random.next(Height));
    size_t k = 0;
    for (auto _ : state) {
        pf::Point point = points[k++ % points.size()];
        kvSnapManager::Geometry geometry = document->snapGenerateGeometry(point);
        document->snapFindBestSnapSolutionFromGeometry(geometry, point);
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(BM_SnapOneDragStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
