// Cost of copying an element's style, which every import, paste, duplicate and undo record pays
// once per element: a new copy, and a copy into a style that an observer watches.
#include "model/core/Observer.h"
#include "model/style/plAttribute.h"

#include <benchmark/benchmark.h>

namespace {

// A style as an imported element has it: coloured fill and stroke, a shadow, a gradient and
// arrows, every colour set.
void styleAsImported(plAttribute& style) {
    style.setStrokeWidth(2.5f);
    style.setOpacity(0.8f);
    style.setLineCapStyle(1);
    style.setLineJoinStyle(2);
    style.setFillMode(plAttribute::FillGradient);
    style.setBlendMode(3);
    style.setHasShadow(true);
    style.setShadowColor(pf::Color(0.2f, 0.2f, 0.2f));
    style.setFillColor(pf::Color(0.9f, 0.4f, 0.1f));
    style.setStrokeColor(pf::Color(0.1f, 0.1f, 0.6f));
    style.setGradientColor1(pf::Color(1.0f, 1.0f, 0.0f));
    style.setGradientColor2(pf::Color(0.0f, 0.5f, 1.0f));
    style.setGradientType(1);
    style.setStartArrow(2);
    style.setEndArrowSize(1.5f);
}

struct IgnoringObserver : pw::Observer {
    void observeValueForKeyPath(QStringView, pw::Observable&, const pw::Change&,
                                void*) override {}
};

void BM_CopyStyle(benchmark::State& state) {
    plAttribute source;
    styleAsImported(source);
    for (auto _ : state)
        benchmark::DoNotOptimize(source.copyObject());
}
BENCHMARK(BM_CopyStyle);

// Into a style observed under every key, as the inspector and the undo record watch theirs.
void BM_CopyStyleIntoObserved(benchmark::State& state) {
    plAttribute source;
    styleAsImported(source);
    plAttribute target;
    IgnoringObserver observer;
    target.addAttributeObserver(&observer, 0, nullptr);
    for (auto _ : state)
        source.copyInto(target);
    target.removeAttributeObserver(&observer);
}
BENCHMARK(BM_CopyStyleIntoObserved);

} // namespace
