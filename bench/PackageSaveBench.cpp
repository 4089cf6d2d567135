// Saving and reopening a drawing of 10,000 elements as a package, phase by phase: the archive's
// encoding, the preview's drawing (and its recording and writing apart), a save that draws the
// preview (every save did), a save of a drawing unchanged since its preview was drawn or read,
// and the reopening.
#include "bench/BenchApplication.h"
#include "bench/GeneratedDrawing.h"
#include "bench/PageFaults.h"

#include "canvas/DrawingExporter.h"
#include "document/MyDocument.h"
#include "program/ProgramStart.h"
#include "model/settings/plDocumentProperty.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int Elements = 10000;

void startProgram() {
    pwbench::ensureApplication<QApplication>();
    static pw::ProgramStart program;
}

std::unique_ptr<MyDocument> drawing() {
    startProgram();
    auto document = std::make_unique<MyDocument>();
    pwbench::setGeneratedPage(document->documentProperty());
    pwbench::appendGeneratedShapes(document->database(), Elements);
    return document;
}

void save(benchmark::State& state, MyDocument& document, const QString& path) {
    if (const pf::Result<void> saved = document.saveToFile(path, MyDocument::documentType());
        !saved)
        state.SkipWithError(qPrintable(saved.error()));
}

void BM_EncodeArchive(benchmark::State& state) {
    const std::unique_ptr<MyDocument> document = drawing();
    qsizetype bytes = 0;
    const long faults = pwbench::minorPageFaults();
    for (auto _ : state)
        bytes = document->archivedContents().size();
    state.counters["page faults"] = pwbench::pageFaultsSince(faults);
    state.counters["bytes/element"] = double(bytes) / Elements;
}

void BM_DrawPreview(benchmark::State& state) {
    const std::unique_ptr<MyDocument> document = drawing();
    for (auto _ : state)
        benchmark::DoNotOptimize(document->previewPdf());
}

// The preview's two halves: recorded on the main thread, then written as PDF (on workers in a
// save).
void BM_RecordPreview(benchmark::State& state) {
    const std::unique_ptr<MyDocument> document = drawing();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pw::DrawingExporter(document->database(), document->documentProperty())
                .pagePdfRecording());
}

void BM_WriteRecordedPreview(benchmark::State& state) {
    const std::unique_ptr<MyDocument> document = drawing();
    const pf::RecordedPdf recorded =
        pw::DrawingExporter(document->database(), document->documentProperty())
            .pagePdfRecording();
    for (auto _ : state)
        benchmark::DoNotOptimize(recorded.pdfData());
}

// Each save follows a change, so the preview is drawn each time, while the archive is encoded.
// Time is the whole save, CPU time the main thread's alone.
void BM_SaveChanged(benchmark::State& state) {
    const std::unique_ptr<MyDocument> document = drawing();
    QTemporaryDir folder;
    float width = pwbench::DrawingWidth;
    for (auto _ : state) {
        document->documentProperty().setDocumentWidth(width += 1.0f);
        // Marked edited, as an edit through the undo manager is.
        document->updateChangeCount(pf::Document::Change::Done);
        save(state, *document, folder.filePath("Drawing.plotdoc"));
    }
}

void BM_SaveUnchanged(benchmark::State& state) {
    const std::unique_ptr<MyDocument> document = drawing();
    QTemporaryDir folder;
    save(state, *document, folder.filePath("Drawing.plotdoc"));
    for (auto _ : state)
        save(state, *document, folder.filePath("Drawing.plotdoc"));
}

void openPackage(benchmark::State& state, MyDocument& document, const QString& path) {
    if (const pf::Result<void> read = document.readFromFile(path, MyDocument::documentType());
        !read)
        state.SkipWithError(qPrintable(read.error()));
}

// Opened and saved elsewhere, as a user does with "Save As" straight after opening.
void BM_OpenAndSaveAs(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Drawing.plotdoc");
    save(state, *drawing(), path);
    const long faults = pwbench::minorPageFaults();
    for (auto _ : state) {
        MyDocument document;
        openPackage(state, document, path);
        save(state, document, folder.filePath("Copy.plotdoc"));
    }
    state.counters["page faults"] = pwbench::pageFaultsSince(faults);
    state.counters["package bytes"] = double(QFileInfo(path + "/Plotwright").size());
}

void BM_Open(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Drawing.plotdoc");
    save(state, *drawing(), path);
    const long faults = pwbench::minorPageFaults();
    for (auto _ : state) {
        MyDocument document;
        openPackage(state, document, path);
    }
    state.counters["page faults"] = pwbench::pageFaultsSince(faults);
}

BENCHMARK(BM_EncodeArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRecordedPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndSaveAs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

} // namespace
