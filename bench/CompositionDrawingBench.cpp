// Speed of drawing an image-filled shape with a composition over its picture, against the same
// shape without one: each draw renders the composition afresh.
#include "inspector/media/CompositionRepository.h"

#include "model/services/CompositionServices.h"
#include "model/images/KVImage.h"
#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"

#include "platform/graphics/BitmapSurface.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

// Times the painting of a drawing that holds one picture-filled rectangle into a 400 x 400 bitmap.
// The three benchmarks differ only in the composition string they pass to drawRepeatedly, which
// builds the drawing and the surface before the timed loop, so a difference between their times
// comes from the composition.
constexpr int Side = 400;

std::unique_ptr<plDatabase> pictureShape(const QString& composition) {
    QImage pixels(320, 240, QImage::Format_ARGB32);
    // Red and blue wrap at 256 to stay within a byte, since x reaches 319 and x + y reaches 558; y
    // stops at 239 and needs no wrap.
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qRgb(x % 256, y, (x + y) % 256));
    auto database = std::make_unique<plDatabase>();
    std::shared_ptr<plDatabaseShape> shape(plDatabaseShape::shapeCreate(
        plDatabaseShape::ShapeRectangle, {20, 20, 360, 270}, nullptr,
        std::make_shared<plElementExtra>()));
    plAttribute& style = *shape->attribute();
    pw::setStyleFillMode(style, pw::StyleCode::FillImage);
    pw::setStyleImageFillStyle(style, 1);
    pw::setStyleFillImage(style, KVImage::imageWithNSImage(pf::Image(pixels)));
    pw::setStyleComposition(style, composition);
    shape->setPathAttribute();
    database->appendDbElement(shape);
    return database;
}

void drawRepeatedly(benchmark::State& state, const QString& composition) {
    // The baseline installs the renderer too, so the setup is the same for the three benchmarks.
    pw::CompositionRepository::installRenderer();
    const auto database = pictureShape(composition);
    pf::BitmapSurface surface{Side, Side};
    pf::GraphicsContext& context = surface.context();
    // Turns the y axis over: y becomes 400 - y, which takes the rectangle's span of 20 to 290 to
    // 110 to 380. The pixel read back at (200, 200) lies inside it.
    context.translateCTM(0, Side);
    context.scaleCTM(1, -1);
    for (auto _ : state) {
        database->drawRectIsPrinting(context, {0, 0, Side, Side}, true, {});
        benchmark::DoNotOptimize(surface.pixelAt(200, 200));
    }
    // The renderer is set through a static call and outlives this function, so it is cleared for
    // benchmarks that run later in the process.
    pw::CompositionServices::setRenderer({});
}

void BM_DrawShapeWithoutComposition(benchmark::State& state) {
    drawRepeatedly(state, QString());
}
BENCHMARK(BM_DrawShapeWithoutComposition)->Unit(benchmark::kMillisecond);

void BM_DrawShapeWithColourComposition(benchmark::State& state) {
    drawRepeatedly(state, QStringLiteral("plotwright.composition.silver"));
}
BENCHMARK(BM_DrawShapeWithColourComposition)->Unit(benchmark::kMillisecond);

void BM_DrawShapeWithBlurComposition(benchmark::State& state) {
    drawRepeatedly(state, QStringLiteral("plotwright.composition.haze"));
}
BENCHMARK(BM_DrawShapeWithBlurComposition)->Unit(benchmark::kMillisecond);

} // namespace
