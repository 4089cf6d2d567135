// A drag with the selection tool redraws only where the carried element was and now is: at
// every pointer move, after the release, the undo and the redo, the canvas shows what a full
// redraw of the same drawing shows; so it does after a full redraw drawn in bands. While the
// drag moves, the canvas keeps the drawing under and over the carried elements apart and draws
// only those between: what it shows is what the whole drawing, drawn at once, shows.
#include "tests/document/RealCanvasFixture.h"

#include "geometry/RectGeometry.h"
#include "model/database/DrawingAccess.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/style/StyleAccess.h"
#include "platform/services/UndoManager.h"
#include "tests/support/FilterChains.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WholeViewDrawing.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using pwtest::RealCanvasTest;

class DragRedrawTest : public RealCanvasTest {
protected:
    // A shape filled and stroked in colours of its own; kind 1 is a rectangle, 5 a star.
    int addShape(int kind, pf::Rect box, float turn = 0) {
        auto shape = std::shared_ptr<plDatabaseShape>(plDatabaseShape::shapeCreate(
            kind, box, document->defaultAttribute(), document->sharedElementExtra()));
        plAttribute& style = *shape->attribute();
        pw::setStyleFillColor(style, {0.9f, 0.6f, 0.2f, 1});
        pw::setStyleStrokeColor(style, {0.1f, 0.2f, 0.7f, 1});
        pw::setStyleStrokeWidth(style, 3);
        if (turn != 0)
            shape->rotateAngle(turn);
        shape->setPathAttribute();
        document->appendElement(shape);
        return pw::elementCount(database()) - 1;
    }
    plAttribute& style(int index) { return *pw::elementAt(database(), index)->attribute(); }

    // cairo antialiases an edge crossing the redrawn rectangle's border a little differently
    // from one inside it; a part left undrawn differs by far more.
    static constexpr int EdgeTolerance = 16;

    // What the canvas shows now, then what it shows drawn again whole.
    void expectSameAsFullRedraw(const std::string& step) {
        SCOPED_TRACE(step);
        settle();
        const QImage shown = canvas().grab().toImage();
        canvas().setNeedsDisplay(true);
        const QImage full = canvas().grab().toImage();
        ASSERT_EQ(shown.size(), full.size());
        EXPECT_LE(pwtest::largestDifference(shown, full), EdgeTolerance);
    }

    // The canvas's drawing as it shows it now, beside the whole drawing drawn at once into a
    // bitmap of its own, which leaves the canvas's kept parts as they are.
    void expectKeptPartsShowTheWhole(const std::string& step) {
        SCOPED_TRACE(step);
        settle();
        canvas().grab();
        EXPECT_TRUE(canvas().isKeepingMovingRunApart());
        const QImage shown = canvas().mainLayer().image().qImage().copy();
        const QImage whole = pwtest::wholeViewDrawing(canvas());
        ASSERT_EQ(shown.size(), whole.size());
        EXPECT_LE(pwtest::largestDifference(shown, whole), EdgeTolerance);
    }

    void dragStepByStep(int index, pf::Point from, pf::Point to) {
        dragStepByStep(std::vector<int>{index}, from, to);
    }

    // `midway`, when given, runs after the third move, the drag still held.
    void dragStepByStep(const std::vector<int>& selection, pf::Point from, pf::Point to,
                        const std::function<void()>& midway = {}) {
        document->setSelectedElements(selection);
        const pf::Rect before = pw::elementAt(database(), selection.front())->bounds();
        expectSameAsFullRedraw("selected");
        press(viewPoint(from));
        constexpr int Steps = 5;
        for (int i = 1; i <= Steps; ++i) {
            const float t = float(i) / Steps;
            move(viewPoint({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
            if (i == 3 && midway) {
                midway();
                expectKeptPartsShowTheWhole("kept parts after the change midway");
            }
            expectKeptPartsShowTheWhole("kept parts at move " + std::to_string(i));
            expectSameAsFullRedraw("move " + std::to_string(i));
        }
        release(viewPoint(to));
        EXPECT_FALSE(canvas().isKeepingMovingRunApart());
        EXPECT_NE(pw::elementAt(database(), selection.front())->bounds(), before);
        expectSameAsFullRedraw("released");
    }

    void SetUp() override {
        RealCanvasTest::SetUp();
        selectTool(0);
        shadowed = addShape(1, {100, 100, 80, 60});
        pw::setStyleHasShadow(style(shadowed), true);
        pw::setStyleShadowBlur(style(shadowed), 10);
        pw::setStyleShadowOffset(style(shadowed), 8);
        text = addShape(1, {220, 110, 120, 60});
        pf::TextAttributes font;
        font.fontFamily = QStringLiteral("DejaVu Sans");
        font.fontSize = 11;
        pw::setStyleHasFillText(style(text), true);
        pw::setStyleFillText(style(text),
                             pf::AttributedString(QStringLiteral("Text in a box, two lines "
                                                                 "of it at least."),
                                                  font));
        star = addShape(5, {140, 220, 70, 70}, 30);
        plain = addShape(1, {260, 230, 30, 30});
        blurred = addShape(2, {40, 200, 60, 50});
        pw::setStyleHasShadow(style(blurred), true);
        pw::setStyleShadowBlur(style(blurred), 8);
        pw::elementAt(database(), blurred)->setFilterGenerator(pwtest::blurChain(4.0));
        settle();
        document->undoManager().removeAllActions();
    }

    int shadowed = 0, text = 0, star = 0, plain = 0, blurred = 0;
};

TEST_F(DragRedrawTest, everyStepOfADragShowsWhatAFullRedrawShows) {
    struct Case {
        const char* name;
        int element;
        pf::Point from, to;
    };
    const Case cases[] = {
        // Over the shadow and the text and back out: both are drawn again where it passed.
        {"plain shape across the others", plain, {275, 245}, {150, 120}},
        // The blurred shadow travels with its shape, beyond the shape's own outline.
        {"shadowed shape", shadowed, {140, 130}, {250, 200}},
        // Its blurred fill and the shadow of it, each kept while the shape stays, move with it
        // and are made again over the shadowed shape it passes.
        {"shadowed and blurred shape", blurred, {70, 225}, {160, 140}},
        {"text box", text, {280, 140}, {170, 260}},
        // A turned star's handles sit on its box's corners, beyond its outline.
        {"turned star", star, {175, 255}, {300, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dragStepByStep(c.element, c.from, c.to);
        document->undoManager().undo();
        expectSameAsFullRedraw("undone");
        document->undoManager().redo();
        expectSameAsFullRedraw("redone");
        document->undoManager().undo();
        settle();
    }
}

// The drawing over the carried elements kept apart can only be laid over them when it blends
// normally: a star multiplying its colours with what lies under it is drawn with the run
// instead. A selection of two elements far apart in drawing order carries the elements between
// them along in its run, drawn at every move without moving.
TEST_F(DragRedrawTest, elementsOverTheRunBlendAndRunsHoldWhatLiesBetween) {
    pw::setStyleBlendMode(style(star), 1); // multiply
    pw::setStyleFillColor(style(text), {0.3f, 0.8f, 0.5f, 0.6f});
    settle();
    canvas().setNeedsDisplay(true);
    struct Case {
        const char* name;
        std::vector<int> selection;
        pf::Point from, to;
    };
    const Case cases[] = {
        {"shape under a multiplying star", {shadowed}, {140, 130}, {175, 250}},
        {"bottom shape and top shape", {shadowed, blurred}, {140, 130}, {230, 170}},
        {"see-through box over the star", {text}, {280, 140}, {170, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dragStepByStep(c.selection, c.from, c.to);
        document->undoManager().undo();
        expectSameAsFullRedraw("undone");
    }
}

// An element outside the run that changes while the drag holds (here moved by the edit layer,
// as a script or a second window would) is drawn as it is now, in the parts kept too.
TEST_F(DragRedrawTest, aChangeOutsideTheRunDuringADragShowsInTheKeptParts) {
    dragStepByStep(std::vector<int>{shadowed}, {140, 130}, {250, 200}, [&] {
        document->serverDispatcher().transformElement(plain,
                                                      pf::AffineTransform::translation(-40, 15));
        document->serverDispatcher().transformElement(star,
                                                      pf::AffineTransform::translation(30, -20));
    });
}

// Shapes alone, so that a full redraw is drawn in bands from a list of what each band draws,
// made beforehand. An element moved, added or deleted with the mouse and the keys afterwards is
// drawn as it is now by the redraws of the parts that changed, not as that list had it.
class BandedRedrawTest : public DragRedrawTest {
protected:
    void SetUp() override {
        RealCanvasTest::SetUp();
        canvas().setDrawingThreadCount(4);
        selectTool(0);
        for (int i = 0; i < 12; ++i)
            addShape(1 + i % 5, {60.0f + 50 * float(i % 6), 80.0f + 150 * float(i / 6), 36, 36});
        settle();
        document->undoManager().removeAllActions();
    }

    void expectBandedFullRedraw() {
        canvas().setNeedsDisplay(true);
        canvas().grab();
        EXPECT_GT(canvas().mainLayer().lastBandCount(), 1);
    }
};

TEST_F(BandedRedrawTest, changesAfterABandedRedrawAreDrawnAsTheyAreNow) {
    expectBandedFullRedraw();
    dragStepByStep(0, {78, 98}, {140, 170});

    // A handle drag draws a new copy of the element at every step, in the old one's place.
    document->setSelectedElements({2});
    expectBandedFullRedraw();
    const pf::Rect box = pw::elementAt(database(), 2)->bounds();
    const QPointF corner = viewPoint(rectHandlePoints(box)[2]);
    press({std::round(corner.x()), std::round(corner.y())});
    for (int i = 1; i <= 3; ++i) {
        move(viewPoint({pf::maxX(box) + 12.0f * float(i), pf::maxY(box) + 9.0f * float(i)}));
        expectSameAsFullRedraw("resized " + std::to_string(i));
    }
    release(viewPoint({pf::maxX(box) + 36, pf::maxY(box) + 27}));
    EXPECT_NE(pw::elementAt(database(), 2)->bounds(), box);

    expectBandedFullRedraw();
    const int count = pw::elementCount(database());
    selectTool(1);
    drag(viewPoint({200, 160}), viewPoint({250, 200}));
    ASSERT_EQ(pw::elementCount(database()), count + 1);
    expectSameAsFullRedraw("added");

    expectBandedFullRedraw();
    selectTool(0);
    click(viewPoint({128, 248}));
    ASSERT_EQ(pw::selectedIndexes(database()), std::vector<int>{7});
    typeKey(Qt::Key_Delete);
    expectSameAsFullRedraw("deleted");
}

} // namespace
