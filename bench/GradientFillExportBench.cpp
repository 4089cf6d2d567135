// A page of shapes filled with linear gradients along their diagonals, of the sizes an
// illustration's soft blobs have, written to PDF at the print resolution as an export writes
// them: the time of one page and the bytes it takes.
#include "bench/BenchApplication.h"

#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseShape.h"
#include "model/style/plAttribute.h"

#include "platform/graphics/PdfSurface.h"

#include <benchmark/benchmark.h>

namespace {

constexpr pf::Size PageSize{1200, 900};

std::shared_ptr<plDatabaseShape> gradientOval(int index) {
    const float side = 16.0f + float(index * 37 % 100); // 16 to 115 units
    const pf::Rect box(float(index * 53 % 1100), float(index * 71 % 800), side, side * 0.8f);
    auto style = std::make_shared<plAttribute>();
    style->setLineDashStyle(plAttribute::DashNone);
    style->setFillMode(plAttribute::FillGradient);
    style->setGradientType(0);
    style->setGradientColor1({float(index % 7) / 7, 0.4f, 0.8f, 1});
    style->setGradientColor2({0.9f, float(index % 5) / 5, 0.2f, 1});
    style->setGradientStartPoint({0, 0});
    style->setGradientEndPoint({1, 1});
    std::shared_ptr<plDatabaseShape> oval =
        plDatabaseShape::shapeCreate(plDatabaseShape::ShapeOval, box, style, nullptr);
    oval->setPathAttribute();
    return oval;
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
