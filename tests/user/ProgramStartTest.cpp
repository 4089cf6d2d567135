// The program starts as main() starts it and shows one untitled drawing, its inspector beside it.
#include "tests/user/ProgramSession.h"
#include "tests/support/WindowManagerWait.h"

#include "inspector/panels/plMultiPropertyPanel.h"
#include "inspector/panels/plPropertyPanelController.h"

#include <QScreen>
#include <QTest>

namespace {

using ProgramStartTest = ProgramSession;

TEST_F(ProgramStartTest, StartsWithOneUntitledWindowShown) {
    ASSERT_EQ(documents().documents().size(), 1u);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(frontPlatformDocument().displayName(), QStringLiteral("Untitled"));
}

// The drawing's window opens whole on the screen, its title bar included, so that it can be moved.
TEST_F(ProgramStartTest, TheDrawingsWindowOpensWithItsTitleBarOnTheScreen) {
    ASSERT_TRUE(pwtest::WindowManagerWait::untilExposed(window()));
    QApplication::processEvents();
    const QRect screen = window().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window().frameGeometry()))
        << window().frameGeometry().top() << " " << window().frameGeometry().bottom() << " in "
        << screen.top() << " " << screen.bottom();
}

// On a fresh account the inspector opens beside the drawing's window where the screen has room,
// not over its toolbar and page.
TEST_F(ProgramStartTest, TheInspectorOpensBesideTheDrawingsWindowWhereTheScreenHasRoom) {
    plMultiPropertyPanel& inspectors = plMultiPropertyPanel::shapedMultiPropertyPanel();
    if (inspectors.panels().empty())
        inspectors.showHideInspector();
    ASSERT_FALSE(inspectors.panels().empty());
    QWidget& panel = *inspectors.panels().front()->panel()->window();
    ASSERT_TRUE(pwtest::WindowManagerWait::untilExposed(panel));
    QApplication::processEvents();
    const QRect drawing = window().frameGeometry();
    const QRect screen = window().screen()->availableGeometry();
    const int width = panel.frameGeometry().width();
    if (screen.right() - drawing.right() < width + 8 && drawing.left() - screen.left() < width + 8)
        GTEST_SKIP() << "this screen has no room beside the window";
    EXPECT_FALSE(panel.frameGeometry().intersects(drawing)) << "the inspector covers the drawing";
    // Level with the window's top, within the screen's width.
    EXPECT_EQ(panel.frameGeometry().top(), drawing.top());
    EXPECT_GE(panel.frameGeometry().left(), screen.left());
    EXPECT_LE(panel.frameGeometry().right(), screen.right());
}

} // namespace
