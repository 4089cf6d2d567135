// Speed of drawing a whole drawing through the database: 10,000 mixed elements into a
// 1920 x 1080 bitmap as the canvas draws them, and into a PDF page as export does.
#include "bench/SeededSequence.h"
#include "model/images/KVImage.h"
#include "model/style/dashPatternTable.h"
#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/PdfSurface.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>

namespace {

// Builds one seeded mix of shapes in memory and times how long the database takes to paint it,
// once into a bitmap that is reused and once into a PDF made anew in each iteration. Both
// benchmarks get their drawing from mixedDrawing before the timed loop starts, so building it
// isn't measured. Their rates count elements, not whole drawings.
constexpr float Width = 1920.0f;
constexpr float Height = 1080.0f;

std::shared_ptr<KVImage> picture() {
    // The factors keep the channels within a byte at this size: 63 * 4 = 252 and 47 * 5 = 235. A
    // larger picture would need smaller ones.
    QImage pixels(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    return KVImage::imageWithNSImage(pf::Image(pixels));
}

// Mostly coloured and stroked shapes of the four kinds, with some gradients, dashes, arrows,
// transparency and rotation, and a few shadows and image fills, over the whole page.
std::unique_ptr<plDatabase> mixedDrawing(int count) {
    fillDashPatternTableFromResource();
    auto database = std::make_unique<plDatabase>();
    // One picture and one extra object are shared by the elements, so image fills add no further
    // pixel data.
    const std::shared_ptr<KVImage> image = picture();
    const auto extra = std::make_shared<plElementExtra>();
    pwbench::SeededSequence random(42);
    for (int i = 0; i < count; ++i) {
        // A side is at most 8 + 50 = 58 as long as next(n) stays within n, so the 60 taken off
        // keeps an unrotated box on the page.
        const pf::Rect box(random.next(Width - 60), random.next(Height - 60), 8 + random.next(50),
                           8 + random.next(50));
        // Kinds repeat every 5 elements and the styles below every 10 or 100, so a style always
        // meets the same kind: the gradients at 1, 11, 21 are all kind 2.
        const int kind = 1 + i % 5;
        std::shared_ptr<plDatabaseShape> shape(
            plDatabaseShape::shapeCreate(kind, box, nullptr, extra));
        plAttribute& style = *shape->attribute();
        pw::setStyleFillColor(style, {random.next(1), random.next(1), random.next(1), 1});
        pw::setStyleStrokeColor(style, {random.next(1), random.next(1), random.next(1), 1});
        pw::setStyleStrokeWidth(style, 0.5f + random.next(3));
        if (i % 10 == 1)
            pw::setStyleFillMode(style, pw::StyleCode::FillGradient);
        // Here i is 2, 12, 22, 32, so i % 4 alternates between 2 and 0.
        if (i % 10 == 2)
            pw::setStyleDashStyle(style, pw::StyleCode::DashFirstPattern + i % 4);
        if (i % 10 == 3) {
            pw::setStyleFillMode(style, pw::StyleCode::FillNone);
            pw::setStyleStartArrow(style, int8_t(1 + i % 40));
            pw::setStyleEndArrow(style, 10);
        }
        if (i % 10 == 4)
            pw::setStyleOpacity(style, 0.5f);
        if (i % 10 == 5)
            shape->rotateAngle(random.next(90));
        if (i % 100 == 6)
            pw::setStyleHasShadow(style, true);
        if (i % 100 == 7) {
            pw::setStyleFillMode(style, pw::StyleCode::FillImage);
            pw::setStyleFillImage(style, image);
        }
        shape->setPathAttribute();
        database->appendDbElement(shape);
    }
    return database;
}

void BM_DrawIntoBitmap(benchmark::State& state) {
    const auto database = mixedDrawing(int(state.range(0)));
    pf::BitmapSurface surface{int(Width), int(Height)};
    pf::GraphicsContext& context = surface.context();
    context.translateCTM(0, Height);
    context.scaleCTM(1, -1);
    for (auto _ : state) {
        // The surface is kept between iterations, so it is painted white first; otherwise
        // translucent shapes would build up on the previous pass. This fill is part of the
        // measured time.
        context.setFillColor(pf::Color::white());
        context.fillRect({0, 0, Width, Height});
        database->drawRectIsPrinting(context, {0, 0, Width, Height}, false, {});
        benchmark::DoNotOptimize(surface.pixelAt(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawIntoBitmap)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawIntoPdf(benchmark::State& state) {
    const auto database = mixedDrawing(int(state.range(0)));
    for (auto _ : state) {
        pf::PdfSurface pdf({Width, Height});
        pf::GraphicsContext& context = pdf.context();
        // A new context comes with each PDF, so the axis is turned over inside the loop, unlike
        // for the bitmap.
        context.translateCTM(0, Height);
        context.scaleCTM(1, -1);
        // This flag is static, shared by all elements, and has to be reset after drawing so that
        // later bitmap draws don't run with it.
        plDatabaseElement::setRenderingInPDF(true);
        database->drawRectIsPrinting(context, {0, 0, Width, Height}, true, {});
        plDatabaseElement::setRenderingInPDF(false);
        // The file is finished before its size is read, and finishing counts towards the time.
        pdf.finish();
        state.counters["bytes"] = double(pdf.bytes().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawIntoPdf)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
