// Cost of one keystroke in the in-place text editor over a star: the view's layout made again
// for the changed text and its whole picture painted (background, text as outlines, caret).
#include "bench/BenchApplication.h"
#include "bench/StarPath.h"
#include "text/plTextSystem.h"
#include "text/plTextView.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QApplication>
#include <QTextCursor>

#include <benchmark/benchmark.h>

namespace {

// Words of the text (Arg), typed at the end one character per round.
void BM_KeystrokeInStar(benchmark::State& state) {
    pwbench::ensureApplication<QApplication>();
    plTextSystem system;
    system.setContainerSize({400, 400});
    system.setBezierPath(pwbench::starPath(400));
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
