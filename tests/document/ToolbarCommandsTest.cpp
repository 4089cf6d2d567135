// The document window's toolbar and its commands: tool choice, customisation, showing and
// hiding, the font and colour panels.
#include "document/window/plApplicationController.h"
#include "document/window/plDocumentWindow.h"
#include "tests/document/TestDocument.h"

#include "canvas/plView.h"

#include "platform/commands/CommandRouter.h"
#include "platform/services/UserDefaults.h"
#include "platform/toolbar/Toolbar.h"
#include "platform/toolbar/ToolbarCustomizationPalette.h"
#include "platform/toolbar/ToolbarItem.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFontDialog>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks that toolbar commands sent through a document's command router reach the canvas, its
// tools and its toolbar. The fixture clears the saved toolbar layout and builds a fresh document
// with its window; the tests then send actions by name, trigger menu or toolbar items, and read
// the result from the toolbar, the active input manager or the window's child widgets. Qt's test
// mode is switched on by this initializer, before main runs, so standard paths already point at
// test locations when the defaults are first opened.
const bool userDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

class ToolbarCommandsTest : public ::testing::Test {
protected:
    // Order matters: the stored layout is removed before the window is made, so an arrangement
    // left by an earlier test or run cannot replace the default one.
    void SetUp() override {
        (void)userDefaultsOfTests;
        pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
        plApplicationController::initialize(defaults);
        defaults.removeObjectForKey(plView::ToolbarIdentifier);
        document = std::make_unique<pwtest::TestDocument>();
        document->makeWindowControllers();
    }

    bool send(const char* action) {
        // False when no responder takes the action.
        return document->commandRouter().sendAction(pf::UserInterfaceItem(action));
    }

    plView& canvas() const { return document->view(); }
    pf::Toolbar& toolbar() const { return *canvas().toolbar(); }

    std::unique_ptr<pwtest::TestDocument> document;
};

TEST_F(ToolbarCommandsTest, TheWindowHasTheDefaultToolbar) {
    EXPECT_EQ(toolbar().parent(), &document->documentWindow());
    EXPECT_EQ(toolbar().itemIdentifiers(), canvas().toolbarDefaultItemIdentifiers(toolbar()));
    EXPECT_EQ(toolbar().selectedItemIdentifier(), "Select");
}

TEST_F(ToolbarCommandsTest, ToolCommandsSelectTheirTools) {
    const struct {
        const char* action;
        // Compared by address: the pointers are taken before the first command, so switching tools
        // must reuse these objects rather than make new ones.
        const plInputManagerProtocol* tool;
        const char* item;
    } cases[] = {
        {"selectToolRect:", canvas().tools().shape.get(), "Shapes"},
        {"selectToolStar:", canvas().tools().shape.get(), "Shapes"},
        {"selectToolText:", canvas().tools().text.get(), "Text"},
        {"selectToolSmoothCurve:", canvas().tools().smoothCurve.get(), "Sketch"},
        {"selectToolSketchPolyline:", canvas().tools().sketchPolyline.get(), "Sketch"},
        {"selectToolZoom:", canvas().tools().zoom.get(), "Zoom"},
        {"selectTool:", canvas().tools().selection.get(), "Select"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_TRUE(send(c.action));
        EXPECT_EQ(&canvas().inputManager(), c.tool);
        EXPECT_EQ(toolbar().selectedItemIdentifier(), c.item);
    }
    // Rectangle and star share one tool and one item, so only the button's text tells them apart.
    // It keeps the last choice, Star, even though Zoom and Select were chosen afterwards.
    EXPECT_EQ(canvas().shapeToolbarButton()->shownItem()->text(), "Star");
    EXPECT_EQ(canvas().sketchToolbarButton()->shownItem()->text(), "Path");
}

TEST_F(ToolbarCommandsTest, ShowHideToolbarTogglesAndTitlesItsMenuItem) {
    QMenu menu;
    // A placeholder title that validation must replace.
    QAction* item = menu.addAction("?");
    document->commandRouter().addMenuItem(&menu, item, "showHideToolbar:");
    document->commandRouter().validateMenu(&menu);
    EXPECT_EQ(item->text(), "Hide Toolbar");
    item->trigger();
    EXPECT_TRUE(toolbar().isHidden());
    // Validation sets the title, so it runs again after the toggle.
    document->commandRouter().validateMenu(&menu);
    EXPECT_EQ(item->text(), "Show Toolbar");
    item->trigger();
    EXPECT_FALSE(toolbar().isHidden());
}

TEST_F(ToolbarCommandsTest, CustomizeOpensThePaletteAndPanelsOpen) {
    EXPECT_TRUE(send("customizeTooolbar:"));
    // The search covers the window's descendants, so the palette must be parented to this window.
    auto* palette = document->documentWindow().findChild<pf::ToolbarCustomizationPalette*>();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->allowedItemIdentifiers(), canvas().toolbarAllowedItemIdentifiers(toolbar()));

    // Both items must be in the toolbar before they can be looked up and triggered.
    toolbar().insertItemWithItemIdentifier("font", -1);
    toolbar().insertItemWithItemIdentifier("colors", -1);
    toolbar().itemWithIdentifier("font")->trigger();
    toolbar().itemWithIdentifier("colors")->trigger();
    auto* fonts = document->documentWindow().findChild<QFontDialog*>();
    auto* colours = document->documentWindow().findChild<QColorDialog*>();
    ASSERT_NE(fonts, nullptr);
    ASSERT_NE(colours, nullptr);
    EXPECT_TRUE(fonts->isVisible());
    EXPECT_TRUE(colours->isVisible());
    fonts->close();
    colours->close();
}

} // namespace
