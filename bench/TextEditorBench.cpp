// Cost of one keystroke in the in-place text editor over a star: the view's layout made again
// for the changed text and its whole picture painted (background, text as outlines, caret).
#include "text/plTextSystem.h"
#include "text/plTextView.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QApplication>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// Widgets need a Qt application; the benchmark's own main makes none.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "TextEditorBench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

pf::PlatformPath star(float size) {
    pf::PlatformPath path;
    const double r = size / 2.0;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? r : r * 0.45;
        const double angle = -std::numbers::pi / 2.0 + i * std::numbers::pi / 5;
        const pf::PointD p(r + radius * std::cos(angle), r + radius * std::sin(angle));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closePath();
    return path;
}

// Words of the text (Arg), typed at the end one character per round.
void BM_KeystrokeInStar(benchmark::State& state) {
    ensureApplication();
    plTextSystem system;
    system.setContainerSize({400, 400});
    system.setBezierPath(star(400));
    plTextView view(system);
    view.setScale(2.0f);
    view.setTextContainerInset({5, 5});
    view.resize(820, 820);
    view.textContainerChanged();
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = 11;
    QString text;
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("lorem ipsum dolor ").mid(6 * (i % 3), 6);
    view.setAttributedString(pf::AttributedString(text, attributes));
    view.moveCursor(QTextCursor::End);
    pf::BitmapSurface surface(820, 820);
    for (auto _ : state) {
        view.textCursor().insertText(QStringLiteral("x"));
        view.drawRect(surface.context(), pf::Rect(0, 0, 820, 820));
    }
}
BENCHMARK(BM_KeystrokeInStar)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace
