// Peak memory of opening a saved drawing of 10,000 and of 100,000 elements and exporting it to
// PDF, as a user does who opens a package only to export it. The drawing is made and saved first;
// the process's peak is then reset, so that it belongs to the opening and the export alone.
#include "bench/BenchApplication.h"
#include "bench/GeneratedDrawing.h"
#include "bench/PeakMemory.h"

#include "canvas/DrawingExporter.h"
#include "document/MyDocument.h"
#include "program/ProgramStart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void startProgram() {
    pwbench::ensureApplication<QApplication>();
    static pw::ProgramStart program;
}

pf::Result<void> saveGeneratedDrawing(int elements, const QString& path) {
    MyDocument document;
    pwbench::setGeneratedPage(document.documentProperty());
    pwbench::appendGeneratedShapes(document.database(), elements);
    return document.saveToFile(path, MyDocument::documentType());
}

void BM_PeakMemoryOfOpeningAndExportingPdf(benchmark::State& state) {
    startProgram();
    const int elements = int(state.range(0));
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Drawing.plotdoc"));
    if (const pf::Result<void> saved = saveGeneratedDrawing(elements, package); !saved) {
        state.SkipWithError(qPrintable(saved.error()));
        return;
    }
    const std::optional<double> startKiB = pwbench::startPeakKiB(state);
    if (!startKiB)
        return;
    const double start = *startKiB;
    for (auto _ : state) {
        MyDocument document;
        if (const pf::Result<void> read =
                document.readFromFile(package, MyDocument::documentType());
            !read) {
            state.SkipWithError(qPrintable(read.error()));
            return;
        }
        pw::DrawingExporter(document.database(), document.documentProperty(),
                            [&state](const QString&, const QString& message) {
                                state.SkipWithError(qPrintable(message));
                            })
            .exportImage(folder.filePath(QStringLiteral("drawing.pdf")),
                         pw::DrawingExporter::PDFType, {}, false);
    }
    const double peak = pwbench::statusKiB("VmHWM");
    state.counters["peak MiB"] = peak / 1024.0;
    state.counters["above start MiB"] = (peak - start) / 1024.0;
    state.counters["KiB/element"] = (peak - start) / elements;
}
BENCHMARK(BM_PeakMemoryOfOpeningAndExportingPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
