// A page of shapes filled with linear gradients along their diagonals, of the sizes an
// illustration's soft blobs have, written to PDF at the print resolution as an export writes
// them: the time of one page and the bytes it takes.
#include "bench/BenchApplication.h"
#include "bench/GradientOval.h"

#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseShape.h"

#include "platform/graphics/PdfSurface.h"

#include <benchmark/benchmark.h>

namespace {

constexpr pf::Size PageSize{1200, 900};

std::shared_ptr<plDatabaseShape> gradientOval(int index) {
    const float side = 16.0f + float(index * 37 % 100); // 16 to 115 units
    const pf::Rect box(float(index * 53 % 1100), float(index * 71 % 800), side, side * 0.8f);
    return pwbench::linearGradientOval(index, box);
}

void BM_LinearGradientFillsWrittenToPdf(benchmark::State& state) {
    pwbench::ensureApplication();
    plDatabase database;
    for (int index = 0; index < state.range(0); ++index)
        database.appendDbElement(gradientOval(index));
    database.setOffscreenRenderingResolution(300);
    plDatabaseElement::setRenderingInPDF(true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        pf::PdfSurface pdf(PageSize);
        pdf.context().translateCTM(0, PageSize.height);
        pdf.context().scaleCTM(1, -1);
        database.drawRectIsPrinting(pdf.context(), pf::Rect(pf::ZeroPoint, PageSize), true, {});
        pdf.finish();
        bytes = pdf.bytes().size();
    }
    plDatabaseElement::setRenderingInPDF(false);
    state.counters["PDF KiB"] = double(bytes) / 1024.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LinearGradientFillsWrittenToPdf)
    ->ArgName("shapes")
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

} // namespace
