// Cost of laying text out inside shapes: a paragraph in a star from scratch, the same text
// drawn again, outlines, a rectangle 3e7 points wide, and 0.001-point lines.
#include "bench/BenchApplication.h"
#include "bench/StarPath.h"
#include "text/plTextExtractBezierPath.h"
#include "text/plTextSystem.h"

#include "platform/graphics/BitmapSurface.h"

#include <benchmark/benchmark.h>

namespace {

pf::AttributedString paragraph(int words, double size) {
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = size;
    QString text;
    for (int i = 0; i < words; ++i)
        text += QStringLiteral("lorem ipsum dolor ").mid(6 * (i % 3), 6);
    return pf::AttributedString(text, attributes);
}

// Lays the attached text out afresh: the container's path changes every round (between two
// shapes), as it does while a shape is resized.
int layOutAfresh(plTextSystem& system, const pf::PlatformPath& a, const pf::PlatformPath& b,
                 bool first) {
    system.setBezierPath(first ? a : b);
    return system.layoutManager().glyphRangeForTextContainer(system.textContainer()).length;
}

void BM_LayOutParagraphInStar(benchmark::State& state) {
    pwbench::ensureApplication();
    plTextSystem system;
    system.layoutManager().setTextStorage(paragraph(int(state.range(0)), 11));
    system.setContainerSize({400, 400});
    const pf::PlatformPath a = pwbench::starPath(400), b = pwbench::starPath(399.5f);
    int laidOut = 0;
    bool first = true;
    for (auto _ : state) {
        laidOut = layOutAfresh(system, a, b, first);
        first = !first;
    }
    state.counters["characters"] = laidOut;
}
BENCHMARK(BM_LayOutParagraphInStar)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

// What a shape's drawing pays per paint when nothing changed: attach the text, set size and
// path, draw the glyphs of the layout kept from the last paint.
void BM_DrawFillTextInStar(benchmark::State& state) {
    pwbench::ensureApplication();
    plTextSystem system;
    const pf::AttributedString text = paragraph(int(state.range(0)), 11);
    const pf::PlatformPath shape = pwbench::starPath(400);
    pf::BitmapSurface surface(400, 400);
    for (auto _ : state) {
        system.setContainerSize({400, 400});
        system.setBezierPath(shape);
        system.drawText(surface.context(), text);
    }
}
BENCHMARK(BM_DrawFillTextInStar)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

// The same paragraph turned into glyph outlines by a new converter.
void BM_ExtractOutlines(benchmark::State& state) {
    pwbench::ensureApplication();
    const pf::AttributedString text = paragraph(200, 11);
    const pf::PlatformPath shape = pwbench::starPath(400);
    size_t outlines = 0;
    for (auto _ : state) {
        plTextExtractBezierPath converter;
        converter.layoutManager().setTextStorage(text);
        converter.setContainerSize({400, 400});
        converter.setBezierPath(shape);
        converter.drawText();
        outlines = converter.paths().size();
    }
    state.counters["outlines"] = double(outlines);
}
BENCHMARK(BM_ExtractOutlines)->Unit(benchmark::kMillisecond);

// Lines across a shape 3e7 points wide cost what lines across a narrow one cost.
void BM_LayOutInVeryWideRectangle(benchmark::State& state) {
    pwbench::ensureApplication();
    plTextSystem system;
    system.layoutManager().setTextStorage(paragraph(400, 11));
    system.setContainerSize({3e7f, 200});
    const pf::PlatformPath a = pf::PlatformPath::rect({0, 0, 3e7f, 200});
    const pf::PlatformPath b = pf::PlatformPath::rect({0, 0, 3e7f, 199});
    bool first = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layOutAfresh(system, a, b, first));
        first = !first;
    }
}
BENCHMARK(BM_LayOutInVeryWideRectangle)->Unit(benchmark::kMicrosecond);

// 0.001-point text in a star: lines thinner than the fragment's insets find no room at once.
void BM_LayOutThinLinesInStar(benchmark::State& state) {
    pwbench::ensureApplication();
    plTextSystem system;
    system.layoutManager().setTextStorage(paragraph(400, 0.001));
    system.setContainerSize({200, 200});
    const pf::PlatformPath a = pwbench::starPath(200), b = pwbench::starPath(199.5f);
    bool first = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layOutAfresh(system, a, b, first));
        first = !first;
    }
}
BENCHMARK(BM_LayOutThinLinesInStar)->Unit(benchmark::kMillisecond);

} // namespace
