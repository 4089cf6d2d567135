// What the pointer leaves and what its clicks mean: the snap label goes when the pointer leaves
// the canvas, and a double click in a ruler asks for a new guide.
#include "tests/support/WindowManagerWait.h"
#include "tests/user/WindowUser.h"

#include "document/commands/GuideSheet.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"
#include "tests/support/FilterChains.h"
#include "tests/support/WholeViewDrawing.h"

namespace {

using PointerTest = WindowUser;

TEST_F(PointerTest, TheSnapLabelGoesWhenThePointerLeavesForAnotherWindow) {
    drawRectangle({100, 100}, {200, 200});
    ASSERT_EQ(selectedCount(), 1u);
    // Over the selected rectangle's centre the selection tool names the point.
    QTest::mouseMove(&canvas(), viewPoint({150, 150}).toPoint());
    mouse(canvas(), QEvent::MouseMove, viewPoint({150, 150}), Qt::NoButton, Qt::NoButton);
    ASSERT_FALSE(canvas().highlightDatabase().empty());

    QWidget other;
    other.setGeometry(window().geometry().right() + 50, window().geometry().top(), 200, 200);
    other.show();
    ASSERT_TRUE(pwtest::WindowManagerWait::untilExposed(other));
    // The window system tells of the leave when it gets to it, not at once.
    if (pwtest::XServerInput::available())
        pwtest::XServerInput::moveTo(other.mapToGlobal(QPoint(100, 100)));
    else
        QTest::mouseMove(&other, QPoint(100, 100));
    EXPECT_TRUE(
        pwtest::WindowManagerWait::until([&] { return canvas().highlightDatabase().empty(); }));
}

TEST_F(PointerTest, ADoubleClickInARulerOpensTheNewGuideSheet) {
    if (!front().rulersVisible())
        choose("showHideRulers:");
    for (kvRuler* ruler : {front().horizontalRulerView(), front().verticalRulerView()}) {
        SCOPED_TRACE(ruler == front().verticalRulerView() ? "vertical" : "horizontal");
        ASSERT_TRUE(ruler->isVisible());
        doubleClick(*ruler, QRectF(ruler->rect()).center());
        settle();
        auto* sheet = window().findChild<GuideSheet*>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->isVisible());
        const bool vertical = ruler == front().verticalRulerView();
        EXPECT_EQ(sheet->content()->value(QStringLiteral("type")).toInt(), vertical ? 1 : 0);
        if (!vertical) {
            QTest::qWait(50);
            window().grab().save(QString::fromStdString(pwtest::outputPath("ruler-guide-sheet.png")));
        }
        sheet->reject();
        settle();
    }
}

// At 100 % the handles of an 8 pt square cover all of it: a drag from inside one of several
// selected squares moves them all, as it does on larger shapes. Zoomed in, or where a handle
// sticks out of the square, the handles still resize.
TEST_F(PointerTest, ADragFromInsideASmallSelectedShapeMovesTheSelection) {
    choose("zoomActualSize:");
    for (int i = 0; i < 6; ++i)
        drawRectangle({100.0f + 20 * i, 100}, {108.0f + 20 * i, 108});
    type(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(selectedCount(), 6u);
    std::vector<pf::Rect> before;
    for (int index : liveElements())
        before.push_back(pw::elementAt(database(), index)->bounds());

    drag(viewPoint({143, 103}), viewPoint({173, 133})); // from inside the third
    ASSERT_EQ(selectedCount(), 6u);
    const std::vector<int> live = liveElements();
    const pf::Rect first = pw::elementAt(database(), live[0])->bounds();
    const float dx = first.origin.x - before[0].origin.x;
    const float dy = first.origin.y - before[0].origin.y;
    EXPECT_GT(dx, 20.0f) << "moved with the pointer (snapping may round it)";
    EXPECT_GT(dy, 20.0f);
    for (size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(i);
        const pf::Rect after = pw::elementAt(database(), live[i])->bounds();
        EXPECT_TRUE(pwtest::near(after.origin.x, before[i].origin.x + dx, 0.01));
        EXPECT_TRUE(pwtest::near(after.origin.y, before[i].origin.y + dy, 0.01));
        EXPECT_TRUE(pwtest::near(after.size.width, 8, 0.01)) << "moved, not resized";
        EXPECT_TRUE(pwtest::near(after.size.height, 8, 0.01));
    }

    // The corner handle's outer half still resizes the shape it belongs to.
    const pf::Rect third = pw::elementAt(database(), live[2])->bounds();
    drag(viewPoint({pf::maxX(third) + 3, pf::maxY(third) + 3}),
         viewPoint({pf::maxX(third) + 13, pf::maxY(third) + 13}));
    EXPECT_GT(pw::elementAt(database(), live[2])->bounds().size.width, 12.0f);
}

// A shape carried through a stack of shapes that cast blurred shadows, one of them blurred
// itself, with the pointer the window system moves: at every move the canvas shows what the
// whole drawing, drawn at once, shows, and the shape lands where it was let go.
TEST_F(PointerTest, AShapeCarriedThroughAStackShowsTheWholeDrawingAtEveryMove) {
    choose("zoomActualSize:");
    for (const pf::Rect& box : {pf::Rect(100, 100, 100, 80), pf::Rect(150, 140, 110, 80),
                                pf::Rect(120, 170, 110, 90), pf::Rect(180, 90, 100, 80),
                                pf::Rect(90, 200, 80, 80)})
        drawRectangle(box.origin, {pf::maxX(box), pf::maxY(box)});
    const std::vector<int> live = liveElements();
    ASSERT_EQ(live.size(), 5u);
    for (int index : live) {
        plAttribute& style = *pw::elementAt(database(), index)->attribute();
        pw::setStyleHasShadow(style, true);
        pw::setStyleShadowBlur(style, 8);
        pw::setStyleShadowOffset(style, 6);
    }
    pw::elementAt(database(), live[3])->setFilterGenerator(pwtest::blurChain(4.0));
    canvas().setNeedsDisplay(true);
    click(viewPoint({250, 200})); // the second shape alone lies there
    ASSERT_EQ(pw::selectedIndexes(database()), std::vector<int>{live[1]});
    const pf::Rect before = pw::elementAt(database(), live[1])->bounds();

    const auto pointer = [&](QEvent::Type type, pf::Point at) {
        const QPointF point = viewPoint(at);
        if (!pwtest::XServerInput::available()) {
            mouse(type, point, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
            return;
        }
        const QPoint global = canvas().mapToGlobal(point.toPoint());
        if (type == QEvent::MouseButtonPress)
            pwtest::XServerInput::press(global);
        else if (type == QEvent::MouseMove)
            pwtest::XServerInput::moveTo(global);
        else
            pwtest::XServerInput::release(global);
        settle();
    };
    pointer(QEvent::MouseButtonPress, {250, 200});
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        pointer(QEvent::MouseMove, {250.0f - 15 * float(step), 200.0f + 8 * float(step)});
        canvas().grab();
        EXPECT_TRUE(canvas().isKeepingMovingRunApart());
        const QImage shown = canvas().mainLayer().image().qImage().copy();
        EXPECT_LE(pwtest::largestDifference(shown, pwtest::wholeViewDrawing(canvas())), 16);
        if (step == 3)
            shown.save(QString::fromStdString(pwtest::outputPath("carried-through-stack.png")));
    }
    pointer(QEvent::MouseButtonRelease, {160, 248});
    // Snapping may pull it to the grid or to a neighbour's edge, a few units from the pointer.
    const pf::Rect after = pw::elementAt(database(), live[1])->bounds();
    EXPECT_TRUE(pwtest::near(after.origin.x - before.origin.x, -90, 12));
    EXPECT_TRUE(pwtest::near(after.origin.y - before.origin.y, 48, 12));
    canvas().grab();
    EXPECT_LE(pwtest::largestDifference(canvas().mainLayer().image().qImage(),
                                        pwtest::wholeViewDrawing(canvas())),
              16);
}

} // namespace
