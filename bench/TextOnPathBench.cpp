// Cost of text on a path: drawing a paragraph around a circle with the caches warm, the walk
// after the path changed (records rebuilt), and the caret hit test.
#include "bench/BenchApplication.h"
#include "text/TextOnPath.h"

#include "platform/graphics/BitmapSurface.h"

#include <benchmark/benchmark.h>

namespace {

// Eight repeats of a 21-character phrase make 168 characters to place along the path.
std::unique_ptr<pw::TextOnPath> paragraph() {
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = 9;
    return pw::TextOnPath::textOnPathWithString(
        pf::AttributedString(QString("Text along a circle, ").repeated(8), attributes), 0.0f);
}

// Text, circle and surface are made once outside the loop, so each round repeats the same draw on
// the same objects.
void DrawOnACircle(benchmark::State& state) {
    pwbench::ensureApplication();
    auto text = paragraph();
    const KVBezierPath circle = KVBezierPath::bezierPathWithOvalInRect({10, 10, 400, 400});
    pf::BitmapSurface surface(420, 420);
    for (auto _ : state)
        text->drawRect({}, circle, surface.context(), nullptr);
}
BENCHMARK(DrawOnACircle)->Unit(benchmark::kMicrosecond);

void WalkAfterThePathChanged(benchmark::State& state) {
    pwbench::ensureApplication();
    auto text = paragraph();
    // The circles differ by one point in width, enough to make them different paths.
    KVBezierPath circles[2] = {KVBezierPath::bezierPathWithOvalInRect({10, 10, 400, 400}),
                               KVBezierPath::bezierPathWithOvalInRect({10, 10, 401, 400})};
    int glyphs = 0;
    int i = 0;
    // The index alternates 1, 0, 1, 0, so no round walks the same path as the round before it.
    for (auto _ : state)
        text->evalutateTextOnPath(circles[++i % 2], [&](const auto&) { ++glyphs; });
    benchmark::DoNotOptimize(glyphs);
}
BENCHMARK(WalkAfterThePathChanged)->Unit(benchmark::kMicrosecond);

void CaretHitTest(benchmark::State& state) {
    pwbench::ensureApplication();
    auto text = paragraph();
    const KVBezierPath circle = KVBezierPath::bezierPathWithOvalInRect({10, 10, 400, 400});
    pf::BitmapSurface surface(420, 420);
    // The hit test below is passed a point but no path, so the text must have met the circle in
    // this draw first.
    text->drawRect({}, circle, surface.context(), nullptr);
    // The point (210, 6) lies level with the circle's centre, 4 points outside its edge at y = 10.
    for (auto _ : state)
        benchmark::DoNotOptimize(text->cursorPositonAtPoint({210, 6}));
}
BENCHMARK(CaretHitTest)->Unit(benchmark::kMicrosecond);

} // namespace
