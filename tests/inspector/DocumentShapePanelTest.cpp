// The shape parameter panel on a real document: it follows the selection, sits below the shape,
// edits the selected shape in one undo step per change, and leaves the keys to the canvas.
#include "document/panels/ShapeParameterEditing.h"
#include "inspector/controls/plIntegerTextField.h"
#include "inspector/panels/ShapeParameterView.h"
#include "inspector/panels/plShapePropertyPanelController.h"
#include "platform/document/Document.h"

#include "canvas/plView.h"
#include "model/units/LengthUnit.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/elements/plElementExtra.h"

#include "tests/document/RealCanvasFixture.h"
#include "tests/model/UnitTestScopes.h"
#include "tests/support/WindowManagerWait.h"
#include "model/database/DrawingAccess.h"

#include <QApplication>
#include <QSlider>
#include <QWheelEvent>

#include <functional>

namespace {

// A wheel turned over the middle of the canvas, in Qt's units (120 to a notch).
void turnWheel(plView& canvas, QPoint angle) {
    // The event needs the same point twice, in canvas and in global coordinates.
    const QPointF at(canvas.width() / 2.0, canvas.height() / 2.0);
    // The pixel delta stays empty, so the canvas has only the angle to go by: {0, -240} is two
    // notches.
    QWheelEvent event(at, canvas.mapToGlobal(at), QPoint(), angle, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the event can live on the stack.
    QApplication::sendEvent(&canvas, &event);
}

// Selecting everything first makes the typed text replace the old value: "7" typed over "5" gives
// "7", not "57". Return then commits the field.
void type(pw::FormattedTextField& field, const QString& text) {
    field.selectAll();
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

// Runs the shared shape panel against a real document and canvas. Tests add shapes through add(),
// which leaves the shape selected and the undo stack empty, then compare the panel's window with
// the shape's place on screen or edit through its fields and sliders. The panel outlives each
// test, so TearDown has to detach and hide it.
class DocumentShapePanel : public pwtest::RealCanvasTest {
protected:
    // The panel is installed before the base class sets up, so whatever is created there already
    // finds it.
    void SetUp() override {
        plShapePropertyPanelController::install();
        RealCanvasTest::SetUp();
    }
    // The document goes first, while the panel is still installed, so that it can let go of the
    // panel. Hiding comes next because the shared panel would otherwise stay on screen.
    void TearDown() override {
        document.reset();
        panel().hide();
        pw::ShapeParameterPanel::install(nullptr);
    }

    static plShapePropertyPanelController& panel() {
        return plShapePropertyPanelController::sharedShapePropertyPanel();
    }

    // Appends `shape` (selecting it, as drawing does), then forgets the step.
    template <class Shape> std::shared_ptr<Shape> add(pf::Rect rect) {
        // Each shape gets a fresh plElementExtra, so editing one shape's parameters can't change
        // another's.
        auto shape =
            std::make_shared<Shape>(rect, document->defaultAttribute(), std::make_shared<plElementExtra>());
        document->appendElement(shape);
        settle();
        // Cleared after settle(), so that steps registered while the events run are dropped too.
        // Later canUndo() checks then see only the test's own edits.
        document->undoManager().removeAllActions();
        return shape;
    }
    // Compares addresses, not contents, and turns a shape into the index that
    // setSelectedElements() takes. Returns -1 if the element isn't in the drawing.
    int indexOf(const plDatabaseElement& element) {
        for (int index = 0; index < pw::elementCount(database()); ++index)
            if (pw::elementAt(database(), index).get() == &element)
                return index;
        return -1;
    }
    // The result holds only for the current scroll position and zoom, so call it again after
    // changing either. Rounding gives whole pixels, comparable with widget geometry.
    QRect screenRect(const plDatabaseElement& element) {
        const pf::Rect r = canvas().convertRectToScreenRect(element.bounds());
        return QRect(qRound(r.origin.x), qRound(r.origin.y), qRound(r.size.width),
                     qRound(r.size.height));
    }
    // ASSERT_TRUE requires a void function, and on failure it leaves only this helper, though the
    // failure is still recorded.
    void undo() {
        ASSERT_TRUE(document->undoManager().undo());
        settle();
    }

    // Fixes how numbers are written and parsed, so field texts don't depend on the machine's
    // locale.
    pwtest::LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
};

} // namespace

TEST_F(DocumentShapePanel, FollowsTheSelectionAndSitsBelowTheShape) {
    auto star = add<plDatabaseShapeStar>(pf::Rect(100, 100, 80, 80));
    auto polygon = add<plDatabaseShapePolygon>(pf::Rect(300, 100, 60, 80));
    auto rounded = add<plDatabaseShapeRoundRect>(pf::Rect(100, 300, 80, 40));
    QWidget& window = panel().window();

    struct Case {
        const char* name;
        std::shared_ptr<plDatabaseShape> shape;
        const char* title;
    } cases[] = {{"star", star, "Star Property"},
                 {"polygon", polygon, "Polygon Property"},
                 {"rounded rectangle", rounded, "Round Rect Property"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each add() moved the selection on to the new shape, so every case selects its own shape
        // again.
        document->setSelectedElements({indexOf(*c.shape)});
        settle();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowTitle(), c.title);
        EXPECT_EQ(panel().document(), &document->shapeParameterEditing());
        const QRect shape = screenRect(*c.shape);
        const QRect frame = window.frameGeometry();
        // Uses y + height because QRect::bottom() is one pixel less. A shape at screen y 100 and
        // 80 high puts the frame's top at 190.
        EXPECT_EQ(frame.top(), shape.y() + shape.height() + 10);
        // QRect::center() rounds to whole pixels, so odd and even widths can differ by one.
        EXPECT_LE(std::abs(frame.center().x() - shape.center().x()), 1);
    }
    // The largest radius is half the rounded rectangle's smaller side, in document units.
    EXPECT_EQ(document->shapeParameterEditing().shapeParameters().roundRectMaxRadius(), 20.0f);

    // Neither an empty selection nor one of two shapes may show the panel, even though both shapes
    // of the pair have a panel of their own.
    for (const std::vector<int>& other : {std::vector<int>{}, {indexOf(*star), indexOf(*polygon)}}) {
        document->setSelectedElements(other);
        settle();
        EXPECT_FALSE(window.isVisible()) << other.size() << " selected";
    }
    document->setSelectedElements({indexOf(*star)});
    settle();
    ASSERT_TRUE(window.isVisible());
    // The document lets the panel go when it closes, and before it goes.
    document->platformDocument().close();
    EXPECT_EQ(panel().document(), nullptr);
    EXPECT_FALSE(window.isVisible());
    // Attached again by hand, because close() has already detached the panel. Only then does the
    // next check show that destroying the document detaches it too.
    panel().setDocument(&document->shapeParameterEditing());
    document.reset();
    EXPECT_EQ(panel().document(), nullptr);
}

TEST_F(DocumentShapePanel, FollowsTheShapeWhenTheViewScrollsZoomsOrResizes) {
    // In the middle of the view, so that it stays in sight whatever follows.
    const pf::Point middle = documentPoint(QPointF(canvas().width() / 2.0, canvas().height() / 2.0));
    // Offsets of half the 80 x 40 size centre the shape on that point.
    auto rounded = add<plDatabaseShapeRoundRect>(pf::Rect(middle.x - 40, middle.y - 20, 80, 40));
    QWidget& window = panel().window();
    ASSERT_TRUE(window.isVisible());
    const auto expectBelowShape = [&] {
        const QRect shape = screenRect(*rounded);
        const QRect frame = window.frameGeometry();
        EXPECT_EQ(frame.top(), shape.y() + shape.height() + 10);
        EXPECT_LE(std::abs(frame.center().x() - shape.center().x()), 1);
    };
    expectBelowShape();

    struct Case {
        const char* what;
        std::function<void()> scroll;
    } scrolls[] = {{"wheel", [&] { turnWheel(canvas(), {0, -240}); }},
                   {"pan", [&] { canvas().pan(pf::Point(-30, 25)); }}};
    // Scrolling leaves the shape's size alone, so panel and shape must move by exactly the same
    // vector.
    for (const Case& c : scrolls) {
        SCOPED_TRACE(c.what);
        const QPoint shapeBefore = screenRect(*rounded).topLeft();
        const QPoint panelBefore = window.pos();
        c.scroll();
        settle();
        const QPoint moved = screenRect(*rounded).topLeft() - shapeBefore;
        // Without this guard the next check would also pass if nothing had moved, since both
        // differences would be zero.
        ASSERT_NE(moved, QPoint()) << "the view scrolled";
        EXPECT_EQ(window.pos() - panelBefore, moved);
        EXPECT_TRUE(window.isVisible());
    }

    {
        SCOPED_TRACE("zoom");
        // Zooming changes the shape's size on screen as well, so the panel's place is worked out
        // anew instead of comparing distances moved.
        canvas().zoom(2.0f);
        settle();
        expectBelowShape();
    }
    {
        SCOPED_TRACE("resize");
        document->documentWindow().resize(760, 560);
        settleLayout();
        expectBelowShape();
    }

    // Hidden with the selection, the panel stays hidden while the view scrolls.
    document->setSelectedElements({});
    settle();
    canvas().pan(pf::Point(0, 40));
    settle();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DocumentShapePanel, StarSidesFiveToSevenRedrawsTheStarAndUndoesInOneStep) {
    auto star = add<plDatabaseShapeStar>(pf::Rect(100, 100, 120, 120));
    pw::ShapeParameterView& view = panel().starPanelView();
    ASSERT_EQ(view.field("starSides")->text(), "5");
    const QImage five = screenshot("document-star-5.png");

    // Both ways share the checks below. Each round undoes its change, so the slider also starts
    // from five sides.
    for (const char* way : {"field", "slider"}) {
        SCOPED_TRACE(way);
        if (std::string(way) == "field") {
            type(*view.field("starSides"), "7");
        } else {
            QSlider& slider = *view.slider("starSides");
            // Holding the slider down makes the position changes that follow count as one drag,
            // which ends when it is released.
            slider.setSliderDown(true);
            // Goes past the target and back: three changes that must end at 7 and still undo as
            // one step.
            for (int position : {6, 8, 7}) {
                slider.setSliderPosition(position);
                settle(); // the document's update runs during the drag
            }
            slider.setSliderDown(false);
        }
        settle();
        // The edit must change the element in place; a replacement in the database would leave
        // `star` pointing at a stale shape.
        ASSERT_EQ(pw::elementAt(database(), 0).get(), star.get());
        EXPECT_EQ(star->pointCount(), 7);
        EXPECT_NE(screenshot("document-star-7.png"), five) << "the canvas shows the new star";
        undo();
        EXPECT_EQ(star->pointCount(), 5);
        EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
        EXPECT_EQ(view.field("starSides")->text(), "5") << "the panel shows the undone value";
        EXPECT_EQ(screenshot("document-star-undone.png"), five);
    }

    // After an undo the panel holds the shape's own values: changing the inner radius does not
    // bring the undone sides back.
    type(*view.field("starInnerRadius"), "50");
    settle();
    EXPECT_EQ(star->pointCount(), 5);
    // The field takes a percentage while the shape stores a fraction, so 50 becomes 0.5.
    EXPECT_EQ(star->elementExtra()->starInnerRadius(), 0.5f);
}

TEST_F(DocumentShapePanel, RoundedRectangleRadiusStopsAtItsMaximum) {
    // With points as the unit, typed values and slider steps need no conversion to document units.
    pwtest::DefaultUnitScope points(pw::LengthUnit::Points);
    auto rounded = add<plDatabaseShapeRoundRect>(pf::Rect(100, 100, 80, 40));
    pw::ShapeParameterView& view = panel().roundPanelView();
    // The largest radius is half the smaller side, 40 / 2 = 20 points, which makes 200 tenths.
    EXPECT_EQ(view.slider("roundRectRadius")->maximum(), 200); // tenths of a point
    type(*view.field("roundRectRadius"), "50");
    settle();
    // The typed 50 is above the maximum, so 20 is stored.
    EXPECT_EQ(rounded->elementExtra()->roundRectRadius(), 20.0f);
    undo();
    // Undo brings back the stored radius of 25 as it was, although it is above the maximum of 20
    // for this shape.
    EXPECT_EQ(rounded->elementExtra()->roundRectRadius(), 25.0f);
}

TEST_F(DocumentShapePanel, ArrowKeysStillMoveTheSelectionWhileThePanelShows) {
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    // The window must be active and the canvas focused before the shape is added, because the
    // point is that the panel appearing takes neither away.
    if (!offscreen) {
        document->documentWindow().activateWindow();
        canvas().setFocus();
        ASSERT_TRUE(pwtest::WindowManagerWait::untilActive(document->documentWindow()));
    }
    auto star = add<plDatabaseShapeStar>(pf::Rect(100, 100, 80, 80));
    ASSERT_TRUE(panel().window().isVisible());
    if (offscreen)
        GTEST_SKIP() << "the offscreen platform activates every window it shows";
    // Waiting first gives a late activation of the panel time to happen, so the next check would
    // catch it.
    ASSERT_TRUE(pwtest::WindowManagerWait::settled());
    EXPECT_EQ(QApplication::activeWindow(), &document->documentWindow());
    ASSERT_EQ(QApplication::focusWidget(), &canvas());
    const float x = star->bounds().origin.x;
    // The key goes to whichever widget has the focus, as a user's would, not straight to the
    // canvas.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    settle();
    EXPECT_EQ(star->bounds().origin.x, x + plView::NudgeDistance);
    EXPECT_TRUE(panel().window().isVisible()) << "the panel follows the moved shape";
}
