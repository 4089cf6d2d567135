// Peak memory of opening a saved drawing of 10,000 and of 100,000 elements and exporting it to
// PDF, as a user does who opens a package only to export it. The drawing is made and saved first;
// the process's peak is then reset, so that it belongs to the opening and the export alone.
// Then the same for the export alone of a drawing of many pictures: the about screen Debian's
// inkscape package installs, imported first, whose pictures are written once the document is
// done.
#include "bench/BenchApplication.h"
#include "bench/GeneratedDrawing.h"
#include "bench/PeakMemory.h"

#include "canvas/DrawingExporter.h"
#include "document/MyDocument.h"
#include "import/conversion/plPDFImport.h"
#include "model/database/plDatabase.h"
#include "model/settings/plDocumentProperty.h"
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
// The about screen's elements in `document`, on a page of the screen's size, as the program
// imports it; false, and the benchmark skipped, where it cannot be.
bool importAboutScreen(MyDocument& document, benchmark::State& state) {
    const QString path = QStringLiteral("/usr/share/inkscape/screens/about.svg");
    if (!QFile::exists(path)) {
        state.SkipWithError("no /usr/share/inkscape/screens/about.svg (apt-get install inkscape)");
        return false;
    }
    plPDFImport import(document);
    if (!import.setFileToParse(path) || !import.parse()) {
        state.SkipWithError("the import failed");
        return false;
    }
    for (const auto& element : import.databaseElements())
        document.database().appendDbElement(element);
    document.documentProperty().setPrintPaperSize(import.documentBounds().size);
    return true;
}

// The export's peak above what the imported drawing holds. heaptrack put it at the pictures'
// pixels, made 35 MB at a time and each encoded through two more full-size copies: 60 MB of
// heap, 85-93 MiB above the start. Made while earlier ones are encoded, row by row, 16 MB of
// pixels at most, the heap peaks at 26 MB, 54-64 MiB above the start; 36-45 MiB since the
// programs' heap has four arenas, not one per thread (platform/memory/HeapSettings.cpp). The time
// is the export's.
void BM_PeakMemoryOfExportingTheAboutScreen(benchmark::State& state) {
    startProgram();
    MyDocument document;
    if (!importAboutScreen(document, state))
        return;
    QTemporaryDir folder;
    const std::optional<double> start = pwbench::startPeakKiB(state);
    if (!start)
        return;
    for (auto _ : state)
        pw::DrawingExporter(document.database(), document.documentProperty(),
                            [&state](const QString&, const QString& message) {
                                state.SkipWithError(qPrintable(message));
                            })
            .exportImage(folder.filePath(QStringLiteral("about.pdf")),
                         pw::DrawingExporter::PDFType, {}, false);
    const double peak = pwbench::statusKiB("VmHWM");
    state.counters["peak MiB"] = peak / 1024.0;
    state.counters["above start MiB"] = (peak - *start) / 1024.0;
}
BENCHMARK(BM_PeakMemoryOfExportingTheAboutScreen)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_PeakMemoryOfOpeningAndExportingPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
