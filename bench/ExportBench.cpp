// Speed of exporting a 10,000-element drawing on a letter page: to PNG at 300 dpi and to PDF,
// through the exporter the export sheet calls. The PDF is also written beside this program
// ("export-bench-drawing.pdf") so that another program can be timed on the same drawing.
#include "bench/SeededSequence.h"
#include "canvas/DrawingExporter.h"

#include "model/style/dashPatternTable.h"
#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/elements/plElementExtra.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

namespace {

constexpr float Width = 612.0f;
constexpr float Height = 792.0f;

// Filled and stroked shapes of the five kinds with some gradients, dashes, transparency and
// rotation over the whole page.
std::unique_ptr<plDatabase> drawing(int count) {
    fillDashPatternTableFromResource();
    auto database = std::make_unique<plDatabase>();
    const auto extra = std::make_shared<plElementExtra>();
    pwbench::SeededSequence random(7);
    for (int i = 0; i < count; ++i) {
        const pf::Rect box(random.next(Width - 40), random.next(Height - 40), 4 + random.next(36),
                           4 + random.next(36));
        std::shared_ptr<plDatabaseShape> shape(
            plDatabaseShape::shapeCreate(1 + i % 5, box, nullptr, extra));
        plAttribute& style = *shape->attribute();
        style.setFillColor({random.next(1), random.next(1), random.next(1), 1});
        style.setStrokeColor({random.next(1), random.next(1), random.next(1), 1});
        style.setStrokeWidth(0.5f + random.next(2));
        if (i % 10 == 1)
            style.setFillMode(plAttribute::FillGradient);
        if (i % 10 == 2)
            style.setLineDashStyle(plAttribute::DashFirstPattern + i % 4);
        if (i % 10 == 4)
            style.setOpacity(0.5f);
        if (i % 10 == 5)
            shape->rotateAngle(random.next(90));
        shape->setPathAttribute();
        database->appendDbElement(shape);
    }
    return database;
}

struct Document {
    std::unique_ptr<plDatabase> database = drawing(10000);
    plDocumentProperty settings;
    Document() {
        settings.setCustomDocumentSize(true);
        settings.setDocumentWidth(Width);
        settings.setDocumentHeight(Height);
    }
};

pw::DrawingExporter exporterOf(Document& document) {
    return pw::DrawingExporter(*document.database, document.settings,
                               [](const QString&, const QString& message) {
                                   std::fprintf(stderr, "export failed: %s\n", qPrintable(message));
                               });
}

void BM_ExportPng300(benchmark::State& state) {
    Document document;
    pw::DrawingExporter exporter = exporterOf(document);
    QTemporaryDir folder;
    pw::ExportOptions options;
    options.resolution = 300;
    options.transparentImage = false;
    const QString path = folder.filePath("drawing.png");
    for (auto _ : state)
        exporter.exportImage(path, "public.png", options, false);
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_ExportPng300)->Unit(benchmark::kMillisecond);

void BM_ExportPdf(benchmark::State& state) {
    Document document;
    pw::DrawingExporter exporter = exporterOf(document);
    const QString path =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + "/export-bench-drawing.pdf";
    for (auto _ : state)
        exporter.exportImage(path, pw::DrawingExporter::PDFType, {}, false);
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);

} // namespace
