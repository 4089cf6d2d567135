// Menu commands that act on the canvas or the window reach the window in front: after a
// drawing's window was closed and another opened, and while two drawings stay open. The window
// behind is left as it was.
#include "tests/user/JourneyActions.h"
#include "tests/support/WindowManagerWait.h"
#include "tests/user/WindowUser.h"
#include "model/database/DrawingAccess.h"

#include <functional>

namespace {

// Which drawing's window is in front when the commands are chosen: a new one after the
// program's first window was closed, a new one after a second window was closed, or the second
// of two open.
enum class Front { NewAfterTheFirstClosed, NewAfterTheSecondClosed, SecondOfTwo };

class MenuCommandsTest : public WindowUser, public ::testing::WithParamInterface<Front> {
protected:
    void SetUp() override {
        WindowUser::SetUp();
        if (HasFatalFailure())
            return;
        openSecondWindow();
        if (HasFatalFailure() || GetParam() == Front::SecondOfTwo)
            return;
        // One of the two closed with Ctrl+W, a new drawing opened with Ctrl+N from the window
        // left.
        const bool firstCloses = GetParam() == Front::NewAfterTheFirstClosed;
        const pf::Document* kept =
            firstCloses ? &frontPlatformDocument() : &backDocument().platformDocument();
        if (firstCloses)
            giveKeysTo(backDocument());
        type(Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(pwtest::waitFor([&] { return documents().documents().size() == 1u; }));
        ASSERT_EQ(documents().documents().front().get(), kept);
        showFront();
        type(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(documents().documents().size(), 2u);
        showFront();
    }

    pwtest::DocumentAccess backDocument() { return drawingAt(0); }
    plView& backCanvas() { return backDocument().view(); }

    // Brings `document`'s window in front with the keyboard on its canvas, as a click does.
    void giveKeysTo(const pwtest::DocumentAccess& document) {
        QWidget& shown = *document.platformDocument().window();
        shown.activateWindow();
        QApplication::setActiveWindow(&shown);
        ASSERT_TRUE(pwtest::WindowManagerWait::untilActive(shown));
        document.view().setFocus();
        settle();
    }

    // The front window's menu item for `action`, chosen with the mouse.
    void chooseWithMouse(const char* action) {
        pwuser::chooseMenuItem(static_cast<QMainWindow&>(window()), action);
        settle();
    }

    void expectBackWindowUntouched() {
        EXPECT_EQ(&backCanvas().inputManager(), backCanvas().tools().selection.get());
        EXPECT_EQ(pw::elementCount(backDocument().database()), 0u);
    }
};

TEST_P(MenuCommandsTest, TheRectangleToolFromTheToolsMenuDrawsInTheFrontWindow) {
    chooseWithMouse("selectToolRect:");
    drag(canvas(), viewPoint({100, 100}), viewPoint({220, 180}));
    EXPECT_EQ(elementCount(), 1);
    expectBackWindowUntouched();
}

struct ToolRow {
    const char* action;
    const char* toolbarItem; // what the toolbar marks
    std::function<const plInputManagerProtocol*(const pw::CanvasTools&)> tool;
};

TEST_P(MenuCommandsTest, EveryToolsMenuItemSelectsItsToolInTheFrontWindow) {
    const auto shape = [](const pw::CanvasTools& t) -> const plInputManagerProtocol* {
        return t.shape.get();
    };
    const auto sketch = [](const pw::CanvasTools& t) -> const plInputManagerProtocol* {
        return t.sketchPolyline.get();
    };
    const ToolRow rows[] = {
        {"selectToolRect:", "Shapes", shape},
        {"selectToolCircle:", "Shapes", shape},
        {"selectToolRoundRect:", "Shapes", shape},
        {"selectToolPolygon:", "Shapes", shape},
        {"selectToolStar:", "Shapes", shape},
        {"selectToolText:", "Text", [](const pw::CanvasTools& t) { return t.text.get(); }},
        {"selectToolSmoothCurve:", "Sketch",
         [](const pw::CanvasTools& t) { return t.smoothCurve.get(); }},
        {"selectToolSketchPolyline:", "Sketch", sketch},
        {"selectToolZoom:", "Zoom", [](const pw::CanvasTools& t) { return t.zoom.get(); }},
        {"selectTool:", "Select", [](const pw::CanvasTools& t) { return t.selection.get(); }},
    };
    for (const ToolRow& row : rows) {
        SCOPED_TRACE(row.action);
        choose(row.action);
        EXPECT_EQ(&canvas().inputManager(), row.tool(canvas().tools()));
        EXPECT_EQ(canvas().selectedToolbarItemIdentifier(), QLatin1String(row.toolbarItem));
        expectBackWindowUntouched();
    }
}

TEST_P(MenuCommandsTest, ViewMenuItemsChangeTheFrontWindow) {
    const float scale = canvas().viewport().scale();
    choose("zoomIn:");
    EXPECT_GT(canvas().viewport().scale(), scale);
    EXPECT_EQ(backCanvas().viewport().scale(), scale);

    const bool rulers = front().rulersVisible();
    choose("showHideRulers:");
    EXPECT_NE(front().rulersVisible(), rulers);
    EXPECT_EQ(backDocument().rulersVisible(), rulers);
}

TEST_P(MenuCommandsTest, ArrangeMenuItemsActOnTheFrontWindowsSelection) {
    drawRectangle({100, 100}, {200, 200});
    drawRectangle({150, 150}, {260, 260});
    ASSERT_EQ(elementCount(), 2);
    choose("selectAll:");
    choose("group:");
    EXPECT_EQ(elementCount(), 1);
    choose("ungroup:");
    EXPECT_EQ(elementCount(), 2);
    expectBackWindowUntouched();
}

std::string frontName(const ::testing::TestParamInfo<Front>& info) {
    const char* const names[] = {"NewAfterTheFirstClosed", "NewAfterTheSecondClosed",
                                 "SecondOfTwo"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Front, MenuCommandsTest,
                         ::testing::Values(Front::NewAfterTheFirstClosed,
                                           Front::NewAfterTheSecondClosed, Front::SecondOfTwo),
                         frontName);

} // namespace
