// Zoom, pan, scroll bars, wheel and pinch on the canvas, and the arrow keys' nudges: through the
// canvas's own calls where the table is the point, through the real widgets (QTest) otherwise.
#include "canvas/CanvasScroller.h"
#include "canvas/plZoomButton.h"

#include "tests/canvas/CanvasFakes.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <cmath>

using pwtest::ShownCanvas;

namespace {

// The place of a part of a scroll bar, as its style lays it out.
QRect partRect(const pw::CanvasScroller& bar, QStyle::SubControl part) {
    // The style works out the parts from this option alone, so it must carry the bar's present
    // range, value and page step. With stale values the knob's rectangle would be in the wrong
    // place and clicks would land on another part.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    // initFrom copies general widget state and knows nothing of a scroll bar's direction, so the
    // horizontal flag is added by hand.
    if (bar.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

// A wheel turned over the middle of the canvas, in Qt's units (120 to a notch).
void turnWheel(plView& canvas, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
    // The pixel delta is left empty, so the angle is all the canvas has to go by. sendEvent
    // returns after the event is handled, so callers can check the viewport at once.
    const QPointF at(canvas.width() / 2.0, canvas.height() / 2.0);
    QWheelEvent event(at, canvas.mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &event);
}

// The pinch amount travels in the third delta; the first two stay zero.
pf::InputEvent pinch(double deltaZ) {
    pf::InputEvent event(pf::EventType::Magnify, {10, 10});
    event.setDeltas(0, 0, deltaZ);
    return event;
}

// The references reach into shown, so shown must stay declared before them: members are
// initialised in the order of declaration.
class plViewZoom : public ::testing::Test {
protected:
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    kvViewport& viewport = canvas.viewport();
    QString label() const { return shown.pane.zoomMenu().text(); }
};

} // namespace

TEST_F(plViewZoom, ZoomCommandsStepWithinTheRangeAndTheControlShowsTheScale) {
    // The command is a pointer to member, so one loop can run all three commands. The step is
    // 0.125 and the result is held within 0.25 to 10: 0.3 less a step would be 0.175 and becomes
    // 0.25, and 9.9 plus a step would be 10.025 and becomes 10. There is no rounding to multiples
    // of the step: 0.8 goes to 0.675.
    struct Case {
        const char* what;
        float from;
        void (plView::*command)();
        float to;
        const char* label;
    } cases[] = {
        {"in", 1.0f, &plView::zoomIn, 1.125f, "112.5%"},
        {"out", 1.0f, &plView::zoomOut, 0.875f, "87.5%"},
        {"in at 10 stays", 10.0f, &plView::zoomIn, 10.0f, "1000%"},
        {"out at 0.25 stays", 0.25f, &plView::zoomOut, 0.25f, "25%"},
        {"out from 0.3 reaches 0.25", 0.3f, &plView::zoomOut, 0.25f, "25%"},
        {"in from 9.9 reaches 10", 9.9f, &plView::zoomIn, 10.0f, "1000%"},
        {"out from 0.8 passes the lattice", 0.8f, &plView::zoomOut, 0.675f, "67.5%"},
        {"actual size", 3.0f, &plView::zoomActualSize, 1.0f, "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scale is set on the viewport directly, so a row does not depend on where the one
        // before it ended.
        viewport.setScale(c.from);
        (canvas.*c.command)();
        EXPECT_FLOAT_EQ(viewport.scale(), c.to);
        EXPECT_EQ(label(), QString::fromLatin1(c.label));
    }
    // A request out of range leaves the scale; the control shows the one in force.
    viewport.setScale(2.0f);
    // zoom refuses 10.5 outright, unlike zoomIn, which stops at 10 when a step would pass it.
    canvas.zoom(10.5f);
    EXPECT_EQ(viewport.scale(), 2.0f);
    EXPECT_EQ(label(), QStringLiteral("200%"));
}

TEST_F(plViewZoom, WheelWithAModifierAndPinchZoomInTheirSteps) {
    // The steps are not in proportion to the turn. Angles 36 and 120 both add 0.125 and 720 adds
    // 0.5, while -720 takes off no more than -120 does, 0.125.
    struct Case {
        const char* what;
        int angle; // Qt's units: 120 a notch, 10 points
        Qt::KeyboardModifiers modifiers;
        float to;
    } cases[] = {
        {"Option, deltaY 60", 720, Qt::AltModifier, 1.5f},
        {"Option, deltaY -60", -720, Qt::AltModifier, 0.875f},
        {"Option, deltaY 3", 36, Qt::AltModifier, 1.125f},
        {"Control, deltaY 10", 120, Qt::MetaModifier, 1.125f},
        {"Command (Ctrl), deltaY -10", -120, Qt::ControlModifier, 0.875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewport.setScale(1.0f);
        turnWheel(canvas, {0, c.angle}, c.modifiers);
        EXPECT_FLOAT_EQ(viewport.scale(), c.to);
    }
    viewport.setScale(9.8f);
    // The same turn adds 0.5 at scale 1; here that would give 10.3, so the range cuts it to 10.
    turnWheel(canvas, {0, 720}, Qt::ControlModifier);
    EXPECT_EQ(viewport.scale(), 10.0f) << "a big step stops at the end of the range";

    viewport.setScale(1.0f);
    // The pinches build on one another, as the scale is not reset between them: 1 + 0.0125, then
    // back by 0.0125, then up by 0.05. The size of the delta counts for little: -80 undoes exactly
    // what 0.5 did.
    canvas.magnifyWithEvent(pinch(0.5));
    EXPECT_FLOAT_EQ(viewport.scale(), 1.0125f);
    canvas.magnifyWithEvent(pinch(-80));
    EXPECT_FLOAT_EQ(viewport.scale(), 1.0f);
    canvas.magnifyWithEvent(pinch(80));
    EXPECT_FLOAT_EQ(viewport.scale(), 1.05f);
    canvas.magnifyWithEvent(pinch(0));
    EXPECT_FLOAT_EQ(viewport.scale(), 1.05f) << "a pinch that moves nothing zooms nothing";
}

TEST_F(plViewZoom, ZoomAreaGrowsTheAreaByOnePercentOfItsWidth) {
    // One percent of the width 100 is 1, and that margin goes on all four sides, top and bottom
    // included, although one percent of the height would be 0.5. So the area starts at -1, -1 and
    // measures 102 by 52.
    canvas.zoomArea({0, 0, 100, 50});
    EXPECT_EQ(viewport.visibleArea(), pf::Rect(-1, -1, 102, 52));
    // A fitted scale shows at most one decimal.
    EXPECT_EQ(label(), QString::asprintf("%g%%", std::round(double(viewport.scale()) * 1000) / 10));
    // Panning shifts the area and keeps its size: -1 + 10 = 9 and -1 - 20 = -21. The centre is
    // then 9 + 51 = 60 and -21 + 26 = 5.
    canvas.pan({10, -20});
    EXPECT_EQ(viewport.visibleArea(), pf::Rect(9, -21, 102, 52));
    EXPECT_EQ(viewport.centerPoint(), pf::Point(60, 5));
}

TEST_F(plViewZoom, AWheelScrollsEachEnabledBarByItsDeltaOverMinus400) {
    pw::CanvasScroller& vertical = shown.pane.verticalScroller();
    pw::CanvasScroller& horizontal = shown.pane.horizontalScroller();
    // The page's width fits twice; its height does not.
    viewport.setScale(float(canvas.width()) / 1300.0f);
    // The view now spans 1300 units across, more than two page widths of 612, so there is nothing
    // to scroll sideways.
    ASSERT_FALSE(horizontal.isEnabled());
    ASSERT_TRUE(vertical.isEnabled());
    // The knob's share is half of the view's height over the page's height on screen. By the same
    // sum the width would give 1300 / 612 / 2, about 1.06, more than the whole track, which fits
    // with that bar being disabled.
    EXPECT_NEAR(vertical.knobProportion(), canvas.height() / (792.0 * viewport.scale()) / 2.0,
                1e-5);
    const pf::Point before = viewport.centerPoint();

    turnWheel(canvas, {-120, 0});
    EXPECT_EQ(viewport.centerPoint(), before) << "the disabled bar does not move";
    // A notch towards the user (angle −120, deltaY −10 points) moves the view down the page by
    // 10 / 400 of the bounds' height.
    turnWheel(canvas, {0, -120});
    EXPECT_EQ(viewport.centerPoint().x, before.x);
    // Delta -10 over -400 is 0.025, and 0.025 of 792 is 19.8 units down. The tolerance is a
    // ten-thousandth of the page's height.
    EXPECT_NEAR(viewport.centerPoint().y, before.y + 792.0 / 40.0, 792e-4);

    viewport.setScale(2.0f);
    ASSERT_TRUE(horizontal.isEnabled());
    const pf::Point zoomed = viewport.centerPoint();
    // An angle of 240 is 20 points, and 20 over -400 is -0.05, so the view moves 0.05 of 612, or
    // 30.6 units, to the left.
    turnWheel(canvas, {240, 0}); // two notches to the left
    EXPECT_NEAR(viewport.centerPoint().x, zoomed.x - 612.0 / 20.0, 612e-4);
    EXPECT_NEAR(horizontal.knobProportion(), canvas.width() / (612.0 * 2) / 2.0, 1e-5);
}

TEST_F(plViewZoom, ClicksOnTheRealScrollBarStepByATenthAndAHundredthAndTheKnobFollows) {
    pw::CanvasScroller& bar = shown.pane.verticalScroller();
    canvas.zoom(2.0f);
    viewport.setScrollPosition(0.3f, 0.5f);
    ASSERT_TRUE(bar.isEnabled());
    // The steps are fractions of the page: 0.1 of 792 is 79.2 units and 0.01 is 7.92. The rows
    // cancel in pairs, so the bar ends where it began.
    struct Case {
        const char* what;
        QStyle::SubControl part;
        double step;
    } cases[] = {
        {"track below the knob", QStyle::SC_ScrollBarAddPage, 0.1},
        {"track above the knob", QStyle::SC_ScrollBarSubPage, -0.1},
        {"lower arrow", QStyle::SC_ScrollBarAddLine, 0.01},
        {"upper arrow", QStyle::SC_ScrollBarSubLine, -0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float centre = viewport.centerPoint().y;
        // Looked up afresh for every row, because the click before it moved the knob and so
        // changed the track on both sides.
        const QRect part = partRect(bar, c.part);
        ASSERT_FALSE(part.isEmpty());
        QTest::mouseClick(&bar, Qt::LeftButton, {}, part.center());
        EXPECT_NEAR(viewport.centerPoint().y, centre + c.step * 792.0, 792e-4);
        // The bar's value is the view's centre as a fraction of the page, so it must follow the
        // click.
        EXPECT_NEAR(bar.doubleValue(), (viewport.centerPoint().y) / 792.0, 1e-4);
    }
    // Dragging the knob: the view goes where the knob is.
    const QRect knob = partRect(bar, QStyle::SC_ScrollBarSlider);
    // The press takes hold of the knob at its centre, and the release is at the point the move
    // reached, so it adds no further travel.
    QTest::mousePress(&bar, Qt::LeftButton, {}, knob.center());
    QTest::mouseMove(&bar, knob.center() + QPoint(0, 40));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, knob.center() + QPoint(0, 40));
    EXPECT_GT(bar.doubleValue(), 0.32);
    EXPECT_NEAR(viewport.centerPoint().y, bar.doubleValue() * 792.0, 792e-4);
}

TEST_F(plViewZoom, ArrowKeysOnTheFocusedCanvasMoveTheSelectionInOneStep) {
    // The canvas has the focus as soon as it is shown, with no click first.
    ASSERT_TRUE(canvas.hasFocus());
    // Up is negative y, and Shift makes the step 10 instead of 1. Option duplicates before the
    // move, so the copies travel and the originals stay. The whole log is compared, so a key press
    // that moved the selection in two steps would fail.
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList commands;
    } cases[] = {
        {"right", Qt::Key_Right, {}, {"transformSelection 1,0", "updateCurrentElement"}},
        {"up", Qt::Key_Up, {}, {"transformSelection 0,-1", "updateCurrentElement"}},
        {"left", Qt::Key_Left, {}, {"transformSelection -1,0", "updateCurrentElement"}},
        {"down", Qt::Key_Down, {}, {"transformSelection 0,1", "updateCurrentElement"}},
        {"Shift right",
         Qt::Key_Right,
         Qt::ShiftModifier,
         {"transformSelection 10,0", "updateCurrentElement"}},
        {"Shift up",
         Qt::Key_Up,
         Qt::ShiftModifier,
         {"transformSelection 0,-10", "updateCurrentElement"}},
        {"Option right: the copies move",
         Qt::Key_Right,
         Qt::AltModifier,
         {"duplicate", "transformSelection 1,0", "updateCurrentElement"}},
        {"Option Shift left",
         Qt::Key_Left,
         Qt::AltModifier | Qt::ShiftModifier,
         {"duplicate", "transformSelection -10,0", "updateCurrentElement"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.document.log.clear();
        shown.log.clear();
        QTest::keyClick(&canvas, c.key, c.modifiers);
        EXPECT_EQ(shown.document.log, c.commands);
        EXPECT_FALSE(shown.log.contains("selection removeTextEditor")) << "nudges leave it open";
    }
}

TEST_F(plViewZoom, EachViewChangeClosesTheTextEditorBeforeActing) {
    // The selection tool is current throughout this test, so it is the one asked to close the text
    // editor.
    pwtest::RecordingTool& tool = shown.tool(canvas.tools().selection);
    struct Seen {
        float scale;
        pf::Point centre;
        pf::Size size;
    };
    std::vector<Seen> seen;
    // This runs inside the removeTextEditor call, so it catches the viewport as it is at that
    // moment. If the view had already changed, the values would differ from those taken before the
    // action.
    tool.onRemoveTextEditor = [&] {
        seen.push_back({viewport.scale(), viewport.centerPoint(), viewport.viewportSize()});
    };
    const auto closedBefore = [&](const char* what, const std::function<void()>& act) {
        SCOPED_TRACE(what);
        seen.clear();
        const Seen before{viewport.scale(), viewport.centerPoint(), viewport.viewportSize()};
        act();
        // A failing ASSERT returns from this lambda alone: front() is not reached on an empty
        // vector, and the later actions are still tried.
        ASSERT_FALSE(seen.empty()) << "no removeTextEditor";
        // The first call is the one that counts, since an action may close the editor again after
        // the view has changed.
        EXPECT_EQ(seen.front().scale, before.scale);
        EXPECT_EQ(seen.front().centre, before.centre);
        EXPECT_EQ(seen.front().size, before.size);
        // Without this check an action that did nothing would pass, because its before and after
        // are the same.
        const bool changed = viewport.scale() != before.scale ||
                             viewport.centerPoint() != before.centre ||
                             viewport.viewportSize() != before.size;
        EXPECT_TRUE(changed) << "the view did not change";
    };
    // The actions run on from one another: zoom leaves the scale at 2 and zoomIn starts there.
    closedBefore("zoom", [&] { canvas.zoom(2.0f); });
    closedBefore("zoom in", [&] { canvas.zoomIn(); });
    closedBefore("zoom area", [&] { canvas.zoomArea({10, 10, 200, 100}); });
    closedBefore("zoom button", [&] {
        QAction threeHundred(QStringLiteral("300%"));
        // The title and the tag 7 are those the zoom menu gives its 300% entry, so the handler can
        // be called without opening the menu.
        threeHundred.setData(7);
        shown.pane.zoomMenu().zoomMenuAction(&threeHundred);
    });
    closedBefore("pan", [&] { canvas.pan({5, 5}); });
    closedBefore("scroll bar", [&] {
        pw::CanvasScroller& bar = shown.pane.verticalScroller();
        QTest::mouseClick(&bar, Qt::LeftButton, {},
                          partRect(bar, QStyle::SC_ScrollBarAddLine).center());
    });
    closedBefore("wheel", [&] { turnWheel(canvas, {0, -120}); });
    closedBefore("window resize", [&] {
        shown.pane.resize(700, 520);
        // Handles the events the resize left waiting, so the canvas has its new size before the
        // states are compared.
        QCoreApplication::processEvents();
    });
}

TEST_F(plViewZoom, AResizeKeepsTheScaleAndTheCentre) {
    canvas.zoom(2.0f);
    canvas.pan({40, 30});
    const pf::Point centre = viewport.centerPoint();
    shown.pane.resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(viewport.viewportSize(), pf::Size(float(canvas.width()), float(canvas.height())));
    EXPECT_EQ(viewport.scale(), 2.0f);
    EXPECT_EQ(viewport.centerPoint(), centre);
    // Checks the transform as well as the stored centre: the middle of the resized widget, mapped
    // back to the drawing, must land on that centre. The tolerance allows for float rounding.
    const pf::Point middle = viewport.inverseViewportTransform().transformPoint(
        pf::Point(canvas.width() / 2.0f, canvas.height() / 2.0f));
    EXPECT_NEAR(middle.x, centre.x, 1e-3);
    EXPECT_NEAR(middle.y, centre.y, 1e-3);
}

TEST_F(plViewZoom, TheBoundsReachElementsOffThePage) {
    // The elements span -100 to -50 across and -50 to 850 down. Joined with the 612 by 792 page,
    // that gives -100 to 612, a width of 712, and -50 to 850, a height of 900.
    shown.document.elementBounds = {-100, -50, 50, 900};
    // Setting the fake's field tells the canvas nothing, so the bounds must be refreshed by hand.
    canvas.updateViewbounds();
    EXPECT_EQ(viewport.bounds(), pf::Rect(-100, -50, 712, 900));
    // The top of the bar now shows the elements above the page.
    viewport.setScrollPosition(0.0f, 0.0f);
    // Scroll position 0 puts the view's centre, not its edge, on the corner of the bounds.
    EXPECT_EQ(viewport.centerPoint(), pf::Point(-100, -50));
}

TEST_F(plViewZoom, AScreenRectangleHasTheGlobalOriginAndTheViewSize) {
    canvas.zoom(2.0f);
    // At scale 2 the 30 by 40 rectangle becomes 60 by 80. Its origin goes through the viewport's
    // transform first and then through the widget's mapping to the screen.
    const pf::Rect onScreen = canvas.convertRectToScreenRect({10, 20, 30, 40});
    const pf::Point inView = viewport.viewportTransform().transformPoint(pf::Point(10, 20));
    const QPointF global = canvas.mapToGlobal(QPointF(inView.x, inView.y));
    EXPECT_EQ(onScreen, pf::Rect(float(global.x()), float(global.y()), 60, 80));
}
