// Typing into a text box on a page of 2,000 elements: each key schedules one validation pass
// of the window's menu and toolbar items, however long the text grows. Reported per key: the
// time of the key with everything it causes, the validation passes it caused, and the time of
// one pass on its own.
#include "bench/ProgramWindow.h"

#include "canvas/plView.h"
#include "document/MyDocument.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/style/StyleAccess.h"
#include "platform/commands/CommandRouter.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

constexpr int Elements = 2000;

// One drawing with its window, made once: `Elements` rectangles in a grid and a text box open
// for typing.
struct TypingSession {
    TypingSession() {
        document = &pwbench::programFrontWindow(900, 700);
        for (int i = 0; i < Elements; ++i) {
            const pf::Rect box(float(10 + (i % 50) * 11), float(300 + (i / 50) * 11), 8, 8);
            document->appendElement(plDatabaseShape::shapeCreate(
                1, box, pw::newStyle(), std::make_shared<plElementExtra>()));
        }
        QApplication::processEvents();
        plView& canvas = document->view();
        canvas.setFocus();
        canvas.selectTool(6);
        // Above the rectangles: a click there makes a new text box.
        const pf::Point free =
            canvas.viewport().viewportTransform().transformPoint(pf::Point(300, 100));
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(int(free.x), int(free.y)));
        QApplication::processEvents();
        QObject::connect(&document->commandRouter(), &pf::CommandRouter::validated,
                         [this] { ++passes; });
    }
    void typeKey() {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : document->window(), Qt::Key_A);
        QApplication::processEvents();
    }

    MyDocument* document = nullptr;
    long passes = 0;
};

TypingSession& session() {
    static TypingSession* made = new TypingSession;
    return *made;
}

// Arg: characters the text box holds before the measured keys; each round types one more.
void BM_KeyWithValidation(benchmark::State& state) {
    TypingSession& typing = session();
    for (int typed = 0; typed < state.range(0); ++typed)
        typing.typeKey();
    const long passesBefore = typing.passes;
    for (auto _ : state)
        typing.typeKey();
    state.counters["passes_per_key"] = benchmark::Counter(
        double(typing.passes - passesBefore), benchmark::Counter::kAvgIterations);
    state.counters["editing_text"] = typing.document->textView() != nullptr;
}
BENCHMARK(BM_KeyWithValidation)->Arg(0)->Arg(180)->Iterations(20)->Unit(benchmark::kMicrosecond);

// One validation pass of every item, as each key causes, with the text box open.
void BM_ValidationPass(benchmark::State& state) {
    TypingSession& typing = session();
    pf::CommandRouter& router = typing.document->commandRouter();
    for (auto _ : state)
        router.validateUserInterfaceItems();
}
BENCHMARK(BM_ValidationPass)->Unit(benchmark::kMicrosecond);

} // namespace
