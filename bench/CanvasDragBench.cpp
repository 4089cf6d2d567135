// One pointer move of a drag with the selection tool, in the program's own window, and one zoom
// step. Two drawings: a page of 400 elements (16 shapes with blurred shadows, 48 text boxes, the
// rest plain shapes), and a page heavy with effects (500 overlapping shapes, every one with a
// blurred shadow or a blur filter); in each one plain shape is carried to and fro over it, and
// over the second also on across it. Reported per move: the time of the move with everything it
// causes (the edit, the coalesced refresh, the repaint of the canvas), and the drawing area
// rendered again; per zoom step, the time to its first frame and to its sharp one.
#include "bench/ProgramWindow.h"
#include "bench/SeededSequence.h"

#include "canvas/plView.h"
#include "document/MyDocument.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/StyleAccess.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int Elements = 400;
constexpr int Shadowed = 16;
constexpr int TextBoxes = 48;
constexpr int EffectElements = 500;

enum class Drawing { Mixed, Effects };

pf::AttributedString boxText() {
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = 9.0;
    return pf::AttributedString(
        QStringLiteral("The quick brown fox jumps over the lazy dog; pack my box with five "
                       "dozen liquor jugs."),
        attributes);
}

// The drawing with its window, made once, and the shape under the pointer selected.
struct DragSession {
    explicit DragSession(Drawing drawing) {
        document = &pwbench::programFrontWindow(1400, 1000);
        if (drawing == Drawing::Mixed)
            appendPage();
        else
            appendEffectsPage();
        QApplication::processEvents();
        canvas().setFocus();
        canvas().selectTool(0);
        grab = viewPoint({300, 380});
        mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    }

    plView& canvas() { return document->view(); }

    void appendPage() {
        pwbench::SeededSequence random(11);
        const pf::Rect page = document->documentRect();
        for (int i = 0; i < Elements - 1; ++i) {
            const bool text = i % 8 == 3 && i / 8 < TextBoxes;
            const bool shadow = i % 24 == 5;
            const float side = text ? 90 : shadow ? 60 : 12;
            const pf::Rect box(random.next(page.size.width - side - 40),
                               random.next(page.size.height - side - 40), side + random.next(40),
                               (text ? 40 : side) + random.next(30));
            appendShape(1 + i % 5, box, random, text, shadow);
        }
        // The shape the pointer carries: a plain rectangle in the page's middle.
        pwbench::SeededSequence fixed(3);
        appendShape(1, {280, 360, 40, 40}, fixed, false, false);
    }

    // Shapes of 40 to 120 points over the page, so that each overlaps several others: even
    // ones cast a blurred shadow, odd ones have their fill blurred by a filter.
    void appendEffectsPage() {
        pwbench::SeededSequence random(17);
        const pf::Rect page = document->documentRect();
        for (int i = 0; i < EffectElements - 1; ++i) {
            const float side = 40 + random.next(80);
            const pf::Rect box(random.next(page.size.width - side),
                               random.next(page.size.height - side), side, side);
            if (i % 2 == 0) {
                appendShape(1 + i % 5, box, random, false, true);
                continue;
            }
            auto shape = appendShape(1 + i % 5, box, random, false, false);
            auto chain = kvFilterGenerator::filterGenerator();
            auto blur = KvFilter::filterWithName(QStringLiteral("CIGaussianBlur"));
            blur->setDefaults();
            blur->filter()->setValue(QStringLiteral("inputRadius"), 4.0);
            chain->addObject(blur);
            shape->setFilterGenerator(chain);
        }
        pwbench::SeededSequence fixed(3);
        appendShape(1, {280, 360, 40, 40}, fixed, false, false);
    }

    std::shared_ptr<plDatabaseShape> appendShape(int kind, pf::Rect box,
                                                 pwbench::SeededSequence& random, bool text,
                                                 bool shadow) {
        auto shape = std::shared_ptr<plDatabaseShape>(plDatabaseShape::shapeCreate(
            kind, box, document->defaultAttribute(), document->sharedElementExtra()));
        plAttribute& style = *shape->attribute();
        pw::setStyleFillColor(style, {random.next(1), random.next(1), random.next(1), 1});
        pw::setStyleStrokeColor(style, {random.next(1), random.next(1), random.next(1), 1});
        pw::setStyleStrokeWidth(style, 0.5f + random.next(2));
        if (shadow) {
            pw::setStyleHasShadow(style, true);
            pw::setStyleShadowBlur(style, 8);
            pw::setStyleShadowOffset(style, 6);
        }
        if (text) {
            pw::setStyleFillColor(style, {1, 1, 1, 1});
            pw::setStyleHasFillText(style, true);
            pw::setStyleFillText(style, boxText());
        }
        shape->setPathAttribute();
        document->appendElement(shape);
        return shape;
    }

    QPoint viewPoint(pf::Point point) {
        const pf::Point p = canvas().viewport().viewportTransform().transformPoint(point);
        return QPoint(qRound(p.x), qRound(p.y));
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(at), canvas().mapToGlobal(QPointF(at)),
                          button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas(), &event);
        // The refresh the edit queued, then the repaint Qt would do before the next move.
        QApplication::processEvents();
    }

    void release() {
        if (!pressed)
            return;
        pressed = false;
        mouse(QEvent::MouseButtonRelease, grab + QPoint(offset, offset / 2), Qt::NoButton);
    }

    // A Ctrl+wheel step; what it causes is left to the event loop.
    void sendWheel(int delta) {
        const QPoint at(canvas().width() / 2, canvas().height() / 2);
        QWheelEvent event(QPointF(at), canvas().mapToGlobal(QPointF(at)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&canvas(), &event);
    }

    // Turns of the event loop until the view shows the drawing rendered at its present scale.
    void untilSharp() {
        do
            QApplication::processEvents();
        while (!canvas().isDrawingSharp() || !canvas().mainLayer().isValid());
    }

    // Back and forth over 60 view pixels, 3 pixels a move.
    void moveOnce() {
        offset += step;
        if (offset <= 0 || offset >= 60)
            step = -step;
        mouse(QEvent::MouseMove, grab + QPoint(offset, offset / 2), Qt::LeftButton);
    }

    // On across the page, 3 pixels a move, so that every move uncovers drawing no move of
    // this drag uncovered before; at the far side the drag ends and a new one starts where
    // the shape is, going back.
    bool moveAcross() {
        offset += step;
        mouse(QEvent::MouseMove, grab + QPoint(offset, offset / 2), Qt::LeftButton);
        return offset + step > AcrossReach || offset + step < -AcrossReach;
    }
    void turnAround() {
        release();
        untilSharp();
        const plDatabase& database = document->database();
        const pf::Rect carried = database.getElement(database.nextIndex() - 1)->bounds();
        grab = viewPoint({pf::midX(carried), pf::midY(carried)});
        offset = 0;
        step = -step;
        pressed = true;
        mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    }
    static constexpr int AcrossReach = 600;

    MyDocument* document = nullptr;
    QPoint grab;
    int offset = 0;
    int step = 3;
    bool pressed = true;
};

DragSession& session(Drawing drawing) {
    static DragSession* mixed = nullptr;
    static DragSession* effects = nullptr;
    DragSession*& made = drawing == Drawing::Mixed ? mixed : effects;
    if (!made)
        made = new DragSession(drawing);
    return *made;
}

void dragPointerMoves(benchmark::State& state, Drawing drawing) {
    DragSession& drag = session(drawing);
    drag.moveOnce(); // the first move starts the gesture
    const pw::CachedLayer& layer = drag.canvas().mainLayer();
    const int rendersBefore = layer.renderCount();
    double pixels = 0;
    for (auto _ : state) {
        const int renders = layer.renderCount();
        drag.moveOnce();
        if (layer.renderCount() == renders)
            continue;
        for (const QRect& r : layer.lastRendered())
            pixels += double(r.width()) * r.height();
    }
    state.counters["renders_per_move"] = benchmark::Counter(
        double(layer.renderCount() - rendersBefore), benchmark::Counter::kAvgIterations);
    state.counters["pixels_per_move"] =
        benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    state.counters["elements"] = double(drag.document->database().count());
}

void BM_DragPointerMove(benchmark::State& state) {
    dragPointerMoves(state, Drawing::Mixed);
}
BENCHMARK(BM_DragPointerMove)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DragPointerMoveEffects(benchmark::State& state) {
    dragPointerMoves(state, Drawing::Effects);
}
BENCHMARK(BM_DragPointerMoveEffects)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every move over drawing the drag has not passed before: what the drag keeps does not help.
void BM_DragPointerMoveEffectsAcross(benchmark::State& state) {
    DragSession& drag = session(Drawing::Effects);
    drag.moveOnce(); // the first move starts the gesture
    for (auto _ : state) {
        if (!drag.moveAcross())
            continue;
        state.PauseTiming();
        drag.turnAround();
        drag.moveAcross();
        state.ResumeTiming();
    }
    state.counters["elements"] = double(drag.document->database().count());
}
BENCHMARK(BM_DragPointerMoveEffectsAcross)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A Ctrl+wheel step in and the step back out, alternately, the drag's button let go first;
// each step starts from a view drawn sharp. Reported per step, apart: the time from the wheel
// to the first frame shown (the last one scaled), and to the view drawn anew at the new scale.
void zoomSteps(benchmark::State& state, bool untilSharp) {
    DragSession& drag = session(Drawing::Effects);
    drag.release();
    drag.untilSharp();
    bool in = true;
    for (auto _ : state) {
        const int frames = drag.canvas().overlayPassCount();
        const auto start = std::chrono::steady_clock::now();
        drag.sendWheel(in ? 120 : -120);
        if (untilSharp)
            drag.untilSharp();
        else
            while (drag.canvas().overlayPassCount() == frames)
                QApplication::processEvents();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        drag.untilSharp();
        in = !in;
    }
}

void BM_ZoomStepEffectsFirstFrame(benchmark::State& state) {
    zoomSteps(state, false);
}
// A step with its sharp frame takes seconds: a fixed count of steps, not a time.
constexpr int ZoomSteps = 6;

BENCHMARK(BM_ZoomStepEffectsFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(ZoomSteps);

void BM_ZoomStepEffectsSharp(benchmark::State& state) {
    zoomSteps(state, true);
}
BENCHMARK(BM_ZoomStepEffectsSharp)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(ZoomSteps);

} // namespace
