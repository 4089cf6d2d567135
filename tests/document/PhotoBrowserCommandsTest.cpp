// The Window menu's photo-browser item: routed through the window's command router, its title
// following the shared browser.
#include "document/window/plDocumentWindow.h"
#include "tests/document/TestDocument.h"

#include "photobrowser/Snapgrove.h"
#include "platform/commands/CommandRouter.h"
#include "platform/commands/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Looks the action up by object name through all the menu bar's descendants, submenus included.
// The result is null when no action has that name, so the test asserts on it before use.
QAction* menuItem(plDocumentWindow& window, const char* action) {
    return window.menuBar()->findChild<QAction*>(action);
}

} // namespace

TEST(PhotoBrowserCommands, TheWindowMenuShowsAndHidesTheSharedBrowser) {
    QStandardPaths::setTestModeEnabled(true); // the browser's files stay off the user's folders
    pwtest::TestDocument document;
    document.makeWindowControllers();
    QAction* item = menuItem(document.documentWindow(), "showHideFlickr:");
    ASSERT_NE(item, nullptr);
    // The test never opens the menu, so it runs validation by hand before each reading of the
    // title.
    document.commandRouter().validateUserInterfaceItems();
    EXPECT_EQ(pf::withoutMnemonic(item->text()), "Show Flickr Browser");
    EXPECT_TRUE(item->isEnabled());
    // Asked for only after the first title check, so "Show" is expected before the test itself has
    // touched the shared browser.
    Snapgrove* snapgrove = Snapgrove::sharedSnapgrove();
    ASSERT_NE(snapgrove, nullptr);
    EXPECT_FALSE(snapgrove->isVisible());

    item->trigger();
    EXPECT_TRUE(snapgrove->isVisible());
    document.commandRouter().validateUserInterfaceItems();
    EXPECT_EQ(pf::withoutMnemonic(item->text()), "Hide Flickr Browser");

    // The same item triggered a second time must hide the browser, and the next validation must
    // bring back the first title.
    item->trigger();
    EXPECT_FALSE(snapgrove->isVisible());
    document.commandRouter().validateUserInterfaceItems();
    EXPECT_EQ(pf::withoutMnemonic(item->text()), "Show Flickr Browser");
}
