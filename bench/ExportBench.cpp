// Speed of exporting a 10,000-element drawing on a letter page: to PNG at 300 dpi and to PDF,
// through the exporter the export sheet calls. The PDF is also written beside this program
// ("export-bench-drawing.pdf") so that another program can be timed on the same drawing.
#include "bench/GeneratedDrawing.h"
#include "canvas/DrawingExporter.h"

#include "model/settings/plDocumentProperty.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

namespace {

struct Document {
    std::shared_ptr<plDatabase> database = pwbench::generatedDrawing(10000);
    plDocumentProperty settings;
    Document() { pwbench::setGeneratedPage(settings); }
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
