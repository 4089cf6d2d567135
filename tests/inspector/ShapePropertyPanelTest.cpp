// The shape parameter panel: its views edit the selected shape through the document, a slider
// drag is one undo step, and the panel sits below the shape in Qt's screen coordinates.
#include "inspector/panels/ShapeParameterView.h"
#include "inspector/controls/plIntegerTextField.h"
#include "inspector/panels/plShapePropertyPanelController.h"
#include "model/units/LengthUnit.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"

#include "tests/inspector/FakeShapeDocument.h"
#include "tests/model/UnitTestScopes.h"
#include "tests/support/WindowManagerWait.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QSlider>
#include <QTest>

using pwtest::FakeShapeDocument;

namespace {

// Puts the shape panel controller in front of a fake document and checks what its controls do to
// the selected shape and where its window goes. The fixture attaches the document, selects a star
// and installs the star view, so a test starts from a working panel. An edit runs from field or
// slider through the document into the shape, and undo brings the old number back to both
// controls, which is why they are read again afterwards. The last test leaves the fixture aside
// and looks at the process-wide panel.
std::shared_ptr<plDatabaseShapeStar> fivePointStar() {
    return std::make_shared<plDatabaseShapeStar>(pf::Rect(100, 200, 80, 80), nullptr, nullptr);
}

// Selecting everything first makes the keys replace the old text: typing 7 over 5 gives 7, not 57.
// Return then ends the edit, which commits it.
void type(pw::FormattedTextField& field, const QString& text) {
    field.selectAll();
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

// Drags the slider as the mouse does: pressed, moved through `positions`, released.
void drag(QSlider& slider, std::initializer_list<int> positions) {
    // Changing the down state makes Qt emit sliderPressed and later sliderReleased, the two
    // signals that mark where a drag begins and ends.
    slider.setSliderDown(true);
    for (int position : positions)
        slider.setSliderPosition(position);
    slider.setSliderDown(false);
}

// Members are built in declaration order and destroyed in reverse, so the locale is in force
// before the panel formats a number, and the panel goes before the document it was attached to.
class ShapePanel : public ::testing::Test {
protected:
    ShapePanel() {
        panel.setDocument(&document);
        document.select(star);
        panel.setStarView();
    }
    // Runs while panel and document both still exist, so the panel is detached before either is
    // destroyed.
    ~ShapePanel() override { panel.setDocument(nullptr); }

    pwtest::LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeShapeDocument document;
    std::shared_ptr<plDatabaseShapeStar> star = fivePointStar();
    plShapePropertyPanelController panel;
};

} // namespace

// Both ways of editing must give the same result. Each pass ends with an undo, so the slider pass
// also starts from five points with the field's edit out of the way.
TEST_F(ShapePanel, StarSidesByFieldOrSliderRedrawTheStarAndUndoInOneStep) {
    pw::ShapeParameterView& view = panel.starPanelView();
    ASSERT_EQ(star->pointCount(), 5);
    EXPECT_EQ(view.field("starSides")->text(), "5");
    EXPECT_EQ(view.slider("starSides")->value(), 5);

    for (const char* way : {"field", "slider"}) {
        SCOPED_TRACE(way);
        if (std::string(way) == "field")
            type(*view.field("starSides"), "7");
        else
            drag(*view.slider("starSides"), {6, 7, 8, 7});
        // The slider overshoots to 8 and comes back, so 7 shows that the last position counts and
        // not the furthest.
        EXPECT_EQ(star->pointCount(), 7);
        // Two vertices per point, outer and inner.
        EXPECT_EQ(star->bezierPath().elementCount(), 2 * 7 + 1);
        EXPECT_EQ(view.slider("starSides")->value(), 7);
        EXPECT_EQ(view.field("starSides")->text(), "7");

        ASSERT_TRUE(document.undoManager.undo());
        EXPECT_EQ(star->pointCount(), 5);
        // One undo has emptied the stack, so the slider's four positions were recorded as a single
        // step.
        EXPECT_FALSE(document.undoManager.canUndo());
        EXPECT_EQ(view.field("starSides")->text(), "5");
        EXPECT_EQ(view.slider("starSides")->value(), 5);
        ASSERT_TRUE(document.undoManager.redo());
        EXPECT_EQ(star->pointCount(), 7);
        ASSERT_TRUE(document.undoManager.undo());
    }
    // Typing is not counted as a drag, so both passes together leave 1.
    EXPECT_EQ(document.drags, 1);
}

TEST_F(ShapePanel, RoundedRectangleRadiusStopsAtItsMaximum) {
    // Makes the typed 50 mean 50 points whatever unit was in force before.
    pwtest::DefaultUnitScope points(pw::LengthUnit::Points);
    auto roundRect =
        std::make_shared<plDatabaseShapeRoundRect>(pf::Rect(0, 0, 120, 40), nullptr, nullptr);
    document.select(roundRect); // the largest radius is half of 40
    panel.setRoundPanelView();
    pw::ShapeParameterView& view = panel.roundPanelView();
    QSlider& slider = *view.slider("roundRectRadius");
    // Half of the shorter side, 40, is 20 points, and 20 points are 200 tenths.
    EXPECT_EQ(slider.maximum(), 200); // tenths of a point

    type(*view.field("roundRectRadius"), "50");
    EXPECT_EQ(roundRect->elementExtra()->roundRectRadius(), 20.0f);
    // QSlider itself holds the position within its range, so asking for 300 gives 200, which is 20
    // points.
    drag(slider, {slider.maximum() + 100});
    EXPECT_EQ(roundRect->elementExtra()->roundRectRadius(), 20.0f);
    drag(slider, {55});
    // 55 tenths are 5.5, which a float holds exactly, so a plain equality check is enough.
    EXPECT_EQ(roundRect->elementExtra()->roundRectRadius(), 5.5f);

    // A larger shape selected offers a larger radius.
    document.select(
        std::make_shared<plDatabaseShapeRoundRect>(pf::Rect(0, 0, 300, 100), nullptr, nullptr));
    // Selecting the shape is enough to update the range, without installing the view again: half
    // of 100 is 50 points, or 500 tenths.
    EXPECT_EQ(slider.maximum(), 500);
}

TEST_F(ShapePanel, SitsTenBelowTheShapeCentredEvenOffTheScreen) {
    QWidget& window = panel.window();
    const int width = window.frameGeometry().width();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        const char* name;
        QRect shape;
    } cases[] = {
        {"middle", QRect(100, 200, 80, 40)},
        {"at the screen's bottom", QRect(300, screen.bottom() - 30, 81, 30)},
    };
    // The case at the bottom must stay last, because the check after the loop reads the position
    // it leaves behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.setPositionBelowRect(c.shape);
        const QRect frame = window.frameGeometry();
        // Adds y and height because QRect::bottom() is one pixel less than that sum. In the first
        // case the top is 200 + 40 + 10 = 250.
        EXPECT_EQ(frame.top(), c.shape.y() + c.shape.height() + 10);
        // QRect::center() is a whole pixel and falls short of the true middle, hence the added
        // half. The tolerance covers an odd width such as 81, whose middle is 340.5.
        EXPECT_NEAR_TOL(frame.center().x() + 0.5, c.shape.x() + c.shape.width() / 2.0, 1.0);
        EXPECT_EQ(frame.width(), width);
    }
    // Nothing brings the panel back onto the screen.
    EXPECT_GT(window.frameGeometry().top(), screen.bottom());
}

TEST_F(ShapePanel, SwitchingViewsKeepsTheTopEdgeAndChangesSizeAndTitle) {
    QWidget& window = panel.window();
    panel.setPositionBelowRect(QRect(100, 200, 80, 40));
    panel.show();
    // Taken after show(), since a frame's size is only known once the window is on the screen.
    const QRect starFrame = window.frameGeometry();
    EXPECT_EQ(window.windowTitle(), "Star Property");
    EXPECT_EQ(window.size(), panel.starPanelView().size());

    panel.setPolygonView();
    EXPECT_EQ(window.windowTitle(), "Polygon Property");
    EXPECT_EQ(window.frameGeometry().topLeft(), starFrame.topLeft());
    EXPECT_EQ(window.size(), panel.polygonPanelView().size());
    EXPECT_NE(window.size(), starFrame.size());
    EXPECT_TRUE(panel.polygonPanelView().isVisible());
    EXPECT_FALSE(panel.starPanelView().isVisible());

    panel.setRoundPanelView();
    EXPECT_EQ(window.windowTitle(), "Round Rect Property");
    EXPECT_EQ(window.frameGeometry().top(), starFrame.top());
    panel.hide();
    EXPECT_FALSE(window.isVisible());
}

// Needs a platform that honours showing without activation (xcb; run it under Xvfb with
// QT_QPA_PLATFORM=xcb): the offscreen one activates every window it shows.
TEST_F(ShapePanel, ShowingItLeavesTheKeyboardWithTheDocumentWindow) {
    // Only the fields take the keyboard, and only when clicked.
    pw::ShapeParameterView& view = panel.starPanelView();
    EXPECT_EQ(view.field("starSides")->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(view.slider("starSides")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(panel.window().focusPolicy(), Qt::NoFocus);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "the offscreen platform activates every window it shows";

    QWidget documentWindow;
    auto* canvas = new QWidget(&documentWindow);
    canvas->setFocusPolicy(Qt::StrongFocus);
    documentWindow.show();
    documentWindow.activateWindow();
    canvas->setFocus();
    // The document window must be active before the panel appears, or the checks at the end would
    // prove nothing about the panel leaving it so.
    ASSERT_TRUE(pwtest::WindowManagerWait::untilActive(documentWindow));

    panel.setPositionBelowRect(QRect(100, 200, 80, 40));
    panel.show();
    ASSERT_TRUE(pwtest::WindowManagerWait::untilExposed(panel.window()));
    // Activation arrives asynchronously, so without this wait the checks could pass before a late
    // change of the active window.
    ASSERT_TRUE(pwtest::WindowManagerWait::settled());
    EXPECT_EQ(QApplication::activeWindow(), &documentWindow);
    EXPECT_EQ(QApplication::focusWidget(), canvas);
}

TEST(ShapePropertyPanel, OneSharedPanel) {
    plShapePropertyPanelController& shared =
        plShapePropertyPanelController::sharedShapePropertyPanel();
    EXPECT_EQ(&shared, &plShapePropertyPanelController::sharedShapePropertyPanel());
    // Qt::Tool is made of several bits, and testFlag() asks for all of them, so a plain window or
    // dialog would not pass.
    EXPECT_TRUE(shared.window().windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(shared.window().testAttribute(Qt::WA_ShowWithoutActivating));
}
