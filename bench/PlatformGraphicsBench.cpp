// Speed of the platform graphics layer: path geometry, stroke outlines, shadowed drawing and
// PDF pages drawn into bitmaps.
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/PdfDocument.h"
#include "platform/graphics/PdfSurface.h"
#include "platform/graphics/PlatformPath.h"

#include <benchmark/benchmark.h>
#include <poppler.h>

#include <cmath>

namespace {

// A deterministic path of `count` overlapping ovals (four cubics each).
pf::PlatformPath ovals(int count) {
    pf::PlatformPath path;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>((i * 37) % 400);
        const float y = static_cast<float>((i * 91) % 400);
        path.appendOval(pf::Rect(x, y, 60.0f + i % 50, 40.0f + i % 30));
    }
    return path;
}

void BM_ContainsPoint(benchmark::State& state) {
    const pf::PlatformPath path = ovals(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const pf::PointD p{(i * 13) % 460 + 0.5, (i * 29) % 440 + 0.5};
        benchmark::DoNotOptimize(path.containsPoint(p, pf::WindingRule::EvenOdd));
        ++i;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ContainsPoint)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void BM_TightBounds(benchmark::State& state) {
    const pf::PlatformPath path = ovals(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(path.bounds());
}
BENCHMARK(BM_TightBounds)->Arg(100)->Arg(1000);

void BM_Flatten(benchmark::State& state) {
    const pf::PlatformPath path = ovals(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(path.flattened(0.6).elementCount());
}
BENCHMARK(BM_Flatten);

void BM_StrokedOutline(benchmark::State& state) {
    pf::PlatformPath path = ovals(static_cast<int>(state.range(0)));
    path.setLineWidth(4);
    path.setLineJoinStyle(pf::LineJoin::Round);
    for (auto _ : state)
        benchmark::DoNotOptimize(path.strokedOutline().elementCount());
}
BENCHMARK(BM_StrokedOutline)->Arg(10)->Arg(100);

// One shadowed fill into a 1000 x 1000 bitmap, by blur radius.
void BM_ShadowedFill(benchmark::State& state) {
    pf::BitmapSurface surface(1000, 1000);
    pf::GraphicsContext& gc = surface.context();
    gc.setShadow(pf::Size(8, -8), static_cast<double>(state.range(0)), pf::Color(0, 0, 0, 0.5f));
    const pf::PlatformPath path = ovals(20);
    for (auto _ : state)
        gc.fill(path);
}
BENCHMARK(BM_ShadowedFill)->Arg(0)->Arg(10)->Arg(40);

// A shadowed transparency layer holding a small square, on a 1000 x 1000 bitmap skewed by the
// argument: the layer and its shadow's mask need the bitmap's pixels at most, however far the
// skewed user space reaches beyond it.
void BM_ShadowedLayerSkewed(benchmark::State& state) {
    pf::BitmapSurface surface(1000, 1000);
    pf::GraphicsContext& gc = surface.context();
    gc.concatCTM(pf::AffineTransform(1, 0, static_cast<double>(state.range(0)), 1, 0, 0));
    gc.setShadow(pf::Size(8, -8), 10, pf::Color(0, 0, 0, 0.5f));
    for (auto _ : state) {
        gc.beginTransparencyLayer();
        gc.fillRect(pf::Rect(100, 100, 50, 50));
        gc.endTransparencyLayer();
    }
}
BENCHMARK(BM_ShadowedLayerSkewed)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// A 500 x 500 point page of 300 stroked and filled ovals.
QByteArray ovalsPage() {
    pf::PdfSurface pdf(pf::Size(500, 500));
    pf::GraphicsContext& gc = pdf.context();
    pf::PlatformPath path = ovals(300);
    path.setLineWidth(2);
    gc.setFillColor(pf::Color(0.2f, 0.5f, 0.8f, 0.7f));
    gc.fill(path);
    gc.stroke(path);
    pdf.finish();
    return pdf.bytes();
}

// The page drawn at 300 dpi through the context, which records it and draws the recording
// with the context's state.
void BM_PdfPageThroughContext(benchmark::State& state) {
    const auto document = pf::PdfDocument::fromData(ovalsPage()).valueOr(nullptr);
    pf::BitmapSurface bitmap(2084, 2084, 300);
    for (auto _ : state)
        document->drawPage(0, bitmap.context());
}
BENCHMARK(BM_PdfPageThroughContext)->Unit(benchmark::kMillisecond);

// The same page rendered by poppler straight into the same bitmap, for the ratio.
void BM_PdfPagePopplerDirect(benchmark::State& state) {
    const QByteArray bytes = ovalsPage();
    GBytes* data = g_bytes_new(bytes.constData(), static_cast<gsize>(bytes.size()));
    PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, nullptr);
    PopplerPage* page = poppler_document_get_page(document, 0);
    pf::BitmapSurface bitmap(2084, 2084, 300);
    cairo_t* cr = cairo_create(bitmap.cairoSurface());
    cairo_scale(cr, 300.0 / 72.0, 300.0 / 72.0);
    for (auto _ : state)
        poppler_page_render_for_printing(page, cr);
    cairo_destroy(cr);
    g_object_unref(page);
    g_object_unref(document);
    g_bytes_unref(data);
}
BENCHMARK(BM_PdfPagePopplerDirect)->Unit(benchmark::kMillisecond);

} // namespace
