// Copying a selection in the program's window: what Edit › Copy holds the window for (the
// elements archived and their PDF drawn), and what the PNG of that PDF costs, which the clipboard
// offers to other programs (the PDF drawn again through the import program, then encoded). The
// drawing is the generated page with every tenth shape casting a blurred shadow, all selected.
#include "bench/GeneratedDrawing.h"
#include "bench/ProgramWindow.h"

#include "document/MyDocument.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"

#include <QMimeData>

#include <benchmark/benchmark.h>

#include <numeric>

namespace {

// A window of its own holding `count` shapes, all selected.
MyDocument& selectedDrawing(int count) {
    MyDocument& document = pwbench::programFrontWindow(1200, 900);
    plDatabase& database = document.database();
    pwbench::appendGeneratedShapes(database, count);
    for (int index = 0; index < database.nextIndex(); index += 10) {
        plAttribute& style = *database.getElement(index)->attribute();
        pw::setStyleHasShadow(style, true);
        pw::setStyleShadowBlur(style, 8);
        pw::setStyleShadowOffset(style, 6);
    }
    std::vector<int> all(size_t(database.nextIndex()));
    std::iota(all.begin(), all.end(), 0);
    document.setSelectedElements(all);
    return document;
}

void BM_CopySelection(benchmark::State& state) {
    MyDocument& document = selectedDrawing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.selectionMimeData());
}
BENCHMARK(BM_CopySelection)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The PNG as a program pasting the copy asks for it.
void BM_CopiedSelectionAsPng(benchmark::State& state) {
    MyDocument& document = selectedDrawing(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<QMimeData> copied = document.selectionMimeData();
        state.ResumeTiming();
        benchmark::DoNotOptimize(copied->data(QStringLiteral("image/png")));
    }
}
BENCHMARK(BM_CopiedSelectionAsPng)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
