// The document window's menus: every item is routed and has its row in the validation table,
// which enables it and writes its title.
#include "tests/document/DocumentCommandsFixture.h"

#include "canvas/plView.h"
#include "document/plDocumentWindow.h"

#include "platform/commands/CommandRouter.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

QList<QAction*> menuItems(plDocumentWindow& window) {
    QList<QAction*> items;
    for (QAction* item : window.menuBar()->findChildren<QAction*>()) {
        const bool isMenuTitle = item->menu() != nullptr;
        if (!item->isSeparator() && !isMenuTitle && qobject_cast<QMenu*>(item->parent()))
            items << item;
    }
    return items;
}

} // namespace

// With the application's controller, whose filters fill the Filters menu.
class MenuValidationTest : public DocumentCommandsFixture {
public:
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        application =
            std::make_unique<plApplicationController>(pf::UserDefaults::standardUserDefaults());
        newDocument();
    }
    void TearDown() override {
        document.reset();
        application.reset();
        DocumentCommandsFixture::TearDown();
    }

    std::unique_ptr<plApplicationController> application;
    QAction* item(const char* action) {
        return document->documentWindow().menuBar()->findChild<QAction*>(action);
    }
    // Validates the item as its menu does before it shows.
    bool validate(const char* action) {
        QAction* menuItem = item(action);
        EXPECT_NE(menuItem, nullptr) << action;
        if (!menuItem)
            return false;
        pf::UserInterfaceItem entry(menuItem, pf::UserInterfaceItem::Kind::MenuItem, action);
        return document->commandRouter().validateItem(entry);
    }
};

TEST_F(MenuValidationTest, EveryMenuItemNamesItsActionAndHasItsRow) {
    const QList<QAction*> items = menuItems(document->documentWindow());
    ASSERT_GT(items.size(), 40);
    for (QAction* entry : items) {
        SCOPED_TRACE(entry->text().toStdString());
        EXPECT_TRUE(MyDocument::hasValidationRow(entry->objectName().toLatin1()))
            << entry->objectName().toStdString();
    }
}

TEST_F(MenuValidationTest, StandardShortcutsUseCtrl) {
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"undo:", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"selectAll:", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"saveDocument:", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"zoomActualSize:", QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"delete:", QKeySequence(Qt::Key_Delete)},
    };
    for (const auto& [action, shortcut] : shortcuts) {
        SCOPED_TRACE(action);
        ASSERT_NE(item(action), nullptr);
        EXPECT_TRUE(item(action)->shortcuts().contains(shortcut));
    }
}

TEST_F(MenuValidationTest, EachRowEnablesAndTitlesItsItem) {
    struct Row {
        const char* action;
        bool enabled;
        const char* title;
    };
    const Row nothingSelected[] = {
        {"undo:", false, "Undo"},
        {"redo:", false, "Redo"},
        {"delete:", true, "Delete"},
        {"selectAll:", true, "Select All"},
        {"addNewLayer:", true, "New Layer"},
        {"zoomToFit:", true, "Zoom to Fit"},
        {"selectToolStar:", true, "Star"},
        {"showHideRulers:", true, "Hide Rulers"},
        {"showHideFlickr:", true, "Show Flickr Browser"},
        {"showHideiSight:", false, "Show Camera Window"},
        {"showHideInspector:", false, "Inspector"},
        {"showImageControl:", false, "Image Controls"},
        {"showHideEffects:", false, "Effects"},
        {"showMediaBrowser:", false, "Media Browser"},
        {"showFilterBrowser:", false, "Filter Browser…"},
        {"saveDocument:", true, "Save"},
        {"revertDocumentToSaved:", false, "Revert to Saved"},
        {"newDocument:", false, "New"}, // no controller in this test
        {"orderFrontStandardAboutPanel:", true, "About Plotwright"},
    };
    document->showRulers(true);
    for (const Row& row : nothingSelected) {
        SCOPED_TRACE(row.action);
        EXPECT_EQ(validate(row.action), row.enabled);
        EXPECT_EQ(item(row.action)->text(), row.title);
    }
    QAction* sepia = nullptr;
    for (QAction* entry : menuItems(document->documentWindow()))
        if (entry->data().toString() == "CISepiaTone")
            sepia = entry;
    ASSERT_NE(sepia, nullptr);
    pf::UserInterfaceItem filterItem(sepia, pf::UserInterfaceItem::Kind::MenuItem, "addFilters:");
    EXPECT_FALSE(document->commandRouter().validateItem(filterItem)) << "nothing selected";

    addRectangle({10, 10, 20, 20});
    document->setSelectedElements({0});
    startClean();
    item("delete:")->trigger();
    settle();
    document->showRulers(false);
    EXPECT_TRUE(validate("undo:"));
    EXPECT_EQ(item("undo:")->text(), "Undo Delete");
    EXPECT_EQ(validate("showHideRulers:"), true);
    EXPECT_EQ(item("showHideRulers:")->text(), "Show Rulers");
    document->undoManager().undo();
    EXPECT_TRUE(validate("redo:"));
    EXPECT_EQ(item("redo:")->text(), "Redo Delete");
    EXPECT_TRUE(document->commandRouter().validateItem(filterItem)) << "one selected";
}

TEST_F(MenuValidationTest, NothingRunsWhileAGestureDoes) {
    document->commandRouter().setGestureRunning(true);
    EXPECT_FALSE(validate("selectAll:"));
    EXPECT_FALSE(validate("zoomIn:"));
    document->commandRouter().setGestureRunning(false);
    EXPECT_TRUE(validate("selectAll:"));
}

TEST_F(MenuValidationTest, MenuItemsSendTheirCommands) {
    addRectangle({10, 10, 20, 20});
    addRectangle({40, 10, 20, 20});
    startClean();
    item("selectAll:")->trigger();
    EXPECT_EQ(database().selectedElements(), (std::vector<int>{0, 1}));
    item("selectToolZoom:")->trigger();
    EXPECT_EQ(document->view().selectedToolbarItemIdentifier(), "Zoom");
    item("addNewLayer:")->trigger();
    EXPECT_EQ(database().layers().size(), 2u);
}
