// The document window's menus: every item is routed and has its row in the validation table,
// which enables it and writes its title.
#include "document/MyDocument.h"
#include "platform/commands/Mnemonics.h"
#include "tests/document/DocumentCommandsFixture.h"

#include "document/window/MediaPanels.h"

#include "canvas/plView.h"
#include "document/commands/GuideSheet.h"
#include "document/window/plDocumentWindow.h"
#include "canvas/kvRuler.h"
#include "model/settings/kvGuide.h"
#include "model/settings/plDocumentProperty.h"
#include "tests/support/TestSupport.h"

#include "platform/commands/CommandRouter.h"
#include "model/database/DrawingAccess.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Collects the items a user can choose, from the submenus too, since findChildren searches the
// whole tree under the menu bar. Separators, the titles that open a menu and actions that do not
// belong to a menu are left out.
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
    // The application controller must exist before the document is made, because the document's
    // Filters menu is filled from it.
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        application =
            std::make_unique<plApplicationController>(pf::UserDefaults::standardUserDefaults());
        newDocument();
    }
    // Undoes SetUp in reverse: the document goes while the application controller it was made with
    // is still there.
    void TearDown() override {
        document.reset();
        application.reset();
        DocumentCommandsFixture::TearDown();
    }

    std::unique_ptr<plApplicationController> application;
    // The object name of a menu action is the name of its command. Where several items share a
    // command, such as the ruler units, this gives the first one found, and it gives null when
    // there is none.
    QAction* item(const char* action) {
        return document->documentWindow().menuBar()->findChild<QAction*>(action);
    }
    // Validates the item as its menu does before it shows.
    bool validate(const char* action) {
        QAction* menuItem = item(action);
        // A missing item is reported as a failure here, so a test that expects false cannot pass
        // merely because the item does not exist.
        EXPECT_NE(menuItem, nullptr) << action;
        if (!menuItem)
            return false;
        // The entry is tied to the real action, so the validation can write the title, the check
        // mark and the visibility to it. The return value tells whether the item is enabled.
        pf::UserInterfaceItem entry(menuItem, pf::UserInterfaceItem::Kind::MenuItem, action);
        return document->commandRouter().validateItem(entry);
    }
};

TEST_F(MenuValidationTest, EveryMenuItemNamesItsActionAndHasItsRow) {
    const QList<QAction*> items = menuItems(document->documentWindow());
    // Guards against a search that finds too little, as the loop below would pass on an empty
    // list.
    ASSERT_GT(items.size(), 40);
    for (QAction* entry : items) {
        SCOPED_TRACE(entry->text().toStdString());
        // The table is looked up by the object name, so this also fails for an item that was never
        // given its command name.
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
        // Checked on its own so that a renamed command ends the test with a message and not with a
        // null pointer.
        ASSERT_NE(item(action), nullptr);
        // An item may have more than one shortcut, so the test asks whether the expected one is
        // among them.
        EXPECT_TRUE(item(action)->shortcuts().contains(shortcut));
    }
}

TEST_F(MenuValidationTest, EachRowEnablesAndTitlesItsItem) {
    // The state one menu item must have after its validation: whether it is enabled and the title
    // it then shows, without the mnemonic mark.
    struct Row {
        const char* action;
        bool enabled;
        const char* title;
    };
    // The state with an empty selection, an empty undo stack and no media panels installed. The
    // camera and effects items are therefore off here, and a later test turns them on by
    // installing panels.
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
        {"showFilterBrowser:", false, "Filter Browser…"},
        {"saveDocument:", true, "Save"},
        {"revertDocumentToSaved:", false, "Revert to Saved"},
        {"newDocument:", false, "New"}, // no controller in this test
        {"orderFrontStandardAboutPanel:", true, "About Plotwright"},
    };
    // Sets the rulers to a known state, as the title expected in the table is "Hide Rulers".
    document->showRulers(true);
    for (const Row& row : nothingSelected) {
        SCOPED_TRACE(row.action);
        // The validation has to come before the title is read, because it is what writes the
        // title.
        EXPECT_EQ(validate(row.action), row.enabled);
        EXPECT_EQ(pf::withoutMnemonic(item(row.action)->text()), row.title);
    }
    // The filter items share one command, so the item is found by the filter name in its data and
    // not by its object name.
    QAction* sepia = nullptr;
    for (QAction* entry : menuItems(document->documentWindow()))
        if (entry->data().toString() == "CISepiaTone")
            sepia = entry;
    ASSERT_NE(sepia, nullptr);
    // Kept for the whole test and validated twice, first without a selection and again at the end
    // with one.
    pf::UserInterfaceItem filterItem(sepia, pf::UserInterfaceItem::Kind::MenuItem, "addFilters:");
    EXPECT_FALSE(document->commandRouter().validateItem(filterItem)) << "nothing selected";

    addRectangle({10, 10, 20, 20});
    document->setSelectedElements({0});
    startClean();
    // Triggers the menu item itself, so the deletion takes the user's route and leaves a step
    // named "Delete" to undo.
    item("delete:")->trigger();
    settle();
    document->showRulers(false);
    // The title is the word "Undo" followed by the name of the last step. Once that step is
    // undone, the redo item carries the same name.
    EXPECT_TRUE(validate("undo:"));
    EXPECT_EQ(pf::withoutMnemonic(item("undo:")->text()), "Undo Delete");
    EXPECT_EQ(validate("showHideRulers:"), true);
    EXPECT_EQ(pf::withoutMnemonic(item("showHideRulers:")->text()), "Show Rulers");
    document->undoManager().undo();
    EXPECT_TRUE(validate("redo:"));
    EXPECT_EQ(pf::withoutMnemonic(item("redo:")->text()), "Redo Delete");
    // The undo brought back the rectangle together with its selection, so the filter item has
    // something to work on.
    EXPECT_TRUE(document->commandRouter().validateItem(filterItem)) << "one selected";
}

TEST_F(MenuValidationTest, NothingRunsWhileAGestureDoes) {
    // While this flag is set the router refuses commands whatever their own rows say.
    document->commandRouter().setGestureRunning(true);
    EXPECT_FALSE(validate("selectAll:"));
    EXPECT_FALSE(validate("zoomIn:"));
    document->commandRouter().setGestureRunning(false);
    // The same item is enabled again once the gesture ends, which shows that the flag alone was
    // holding it back.
    EXPECT_TRUE(validate("selectAll:"));
}

TEST_F(MenuValidationTest, MenuItemsSendTheirCommands) {
    addRectangle({10, 10, 20, 20});
    addRectangle({40, 10, 20, 20});
    startClean();
    // Goes from the menu action through the router to the document, so the checks look at the
    // effect in the drawing and not at the menu.
    item("selectAll:")->trigger();
    EXPECT_EQ(pw::selectedIndexes(database()), (std::vector<int>{0, 1}));
    item("selectToolZoom:")->trigger();
    EXPECT_EQ(document->view().selectedToolbarItemIdentifier(), "Zoom");
    item("addNewLayer:")->trigger();
    // A new document has one layer, so the command makes it two.
    EXPECT_EQ(pw::layersOf(database()).size(), 2u);
}

// The camera and effects items reach the installed panels; the camera item says what it does.
TEST_F(MenuValidationTest, CameraAndEffectsItemsDriveTheInstalledPanels) {
    // Notes the calls it gets: the camera flag flips with every call, so it can serve as the
    // panel's visible state, and the effects calls are counted.
    struct RecordingPanels : pw::MediaPanels {
        void showHideCamera() override { cameraShown = !cameraShown; }
        bool isCameraVisible() const override { return cameraShown; }
        void showHideEffects() override { ++effects; }
        bool cameraShown = false;
        int effects = 0;
    } panels;
    // The panels are installed for the whole program by address. The object is a local of this
    // test, so the address must be taken out again before the end.
    pw::MediaPanels::install(&panels);
    EXPECT_TRUE(validate("showHideiSight:"));
    EXPECT_EQ(pf::withoutMnemonic(item("showHideiSight:")->text()), "Show Camera Window");
    item("showHideiSight:")->trigger();
    // Triggering the item does not rewrite its title. The next validation does, from
    // isCameraVisible.
    EXPECT_TRUE(validate("showHideiSight:"));
    EXPECT_EQ(pf::withoutMnemonic(item("showHideiSight:")->text()), "Hide Camera Window");
    EXPECT_TRUE(validate("showHideEffects:"));
    item("showHideEffects:")->trigger();
    EXPECT_EQ(panels.effects, 1);
    pw::MediaPanels::install(nullptr);
}

TEST_F(MenuValidationTest, ArrangeItemsFollowTheSelection) {
    // Element 0 lies on the upper layer, while 1 and 2 are on the layer below. The mask checks
    // further down depend on this split.
    const uint32_t top = addLayer();
    addRectangle({10, 10, 20, 20}, top);
    addRectangle({40, 10, 20, 20});
    addRectangle({70, 10, 20, 20});
    document->setSelectedElements({0});
    // All of these need more than one element, or a group, and a single rectangle is selected.
    for (const char* action : {"group:", "unite:", "xor:", "shapeAlignLeft:", "shapeAlignMiddle:",
                               "distributeHorizontally:", "maskGroup:", "ungroup:"})
        EXPECT_FALSE(validate(action)) << action;
    // These relate an element to the page, its layer or itself, so one is enough.
    for (const char* action : {"shapeAlignLeftPage:", "shapeAlignBottomMargin:", "sendBackward:",
                               "flipVertically:", "rotateClockwise:"})
        EXPECT_TRUE(validate(action)) << action;
    // Two elements are enough to group or to align with each other. Distributing evens out the
    // gaps between elements, and two elements have only one gap.
    document->setSelectedElements({0, 1});
    EXPECT_TRUE(validate("group:"));
    EXPECT_TRUE(validate("shapeAlignLeft:"));
    EXPECT_FALSE(validate("distributeVertically:")) << "needs three";
    document->setSelectedElements({0, 1, 2});
    EXPECT_TRUE(validate("distributeVertically:"));

    // The mask is the last member in stacking order: the top layer's element, though its index
    // is the lowest. A group there cannot be the mask.
    document->setSelectedElements({1, 0});
    // Listing element 0 last plays no part: its layer puts it on top, and a plain rectangle there
    // may be the mask.
    EXPECT_TRUE(validate("maskGroup:"));
    document->setSelectedElements({1, 2});
    // The new group goes to the current layer, so the layer has to be set before the call. Left on
    // the lower layer, the group would be under element 0 and the mask would be allowed.
    pw::setCurrentLayer(database(), top);
    document->myDocument().makeGroup(0); // index 3, on the current layer, the top one
    // Both are on the top layer now, and the group with its higher index is stacked last. This
    // makes it the mask candidate, which is refused.
    document->setSelectedElements({0, 3});
    EXPECT_FALSE(validate("maskGroup:")) << "the group is on top";
    EXPECT_TRUE(validate("ungroup:"));
}

TEST_F(MenuValidationTest, ViewSwitchesFlipTheirSettingRedrawAndRecordNothing) {
    plDocumentProperty& settings = document->documentProperty();
    // A known window size and a page fitted into it keep the whole page in view for the two grabs.
    document->documentWindow().resize(500, 400);
    // Gives the guide switch something to hide.
    settings.mutableGuideDatabase().append(kvGuide::guideFromPoint({100, 100}, 45));
    document->myDocument().zoomToFitPage();
    startClean();
    const QImage before = document->view().grab().toImage();
    // One display switch: the command, a function that reads the setting at the moment it is
    // called, and the title the item has after one flip.
    struct Switch {
        const char* action;
        std::function<bool()> setting;
        const char* titleAfter;
    };
    // The titles name what the next click would do. Guides start out shown, so after the flip the
    // item offers to show them, while grid and margin start hidden and end with "Hide".
    const Switch switches[] = {
        {"showHideGuides:", [&] { return settings.showGuide(); }, "Show Guides"},
        {"showGrid:", [&] { return settings.drawGrid(); }, "Hide Grid"},
        {"showPageMargin:", [&] { return settings.drawMargin() != 0; }, "Hide Page Margin"},
    };
    for (const Switch& flip : switches) {
        SCOPED_TRACE(flip.action);
        const bool was = flip.setting();
        item(flip.action)->trigger();
        settle();
        EXPECT_NE(flip.setting(), was);
        // Called for its effect on the title, so the result is not used.
        validate(flip.action);
        EXPECT_EQ(pf::withoutMnemonic(item(flip.action)->text()), flip.titleAfter);
    }
    const QImage after = document->view().grab().toImage();
    before.save(QString::fromStdString(pwtest::outputPath("view-switches-before.png")));
    after.save(QString::fromStdString(pwtest::outputPath("view-switches-after.png")));
    // Compares the view before and after all three flips together, which shows that the view was
    // redrawn with the new settings.
    EXPECT_NE(before, after);
    EXPECT_FALSE(document->undoManager().canUndo());

    // The check mark is written by the validation, so the test validates both before the click and
    // after it.
    validate("lockUnlockGuides:");
    EXPECT_FALSE(item("lockUnlockGuides:")->isChecked());
    item("lockUnlockGuides:")->trigger();
    validate("lockUnlockGuides:");
    EXPECT_TRUE(item("lockUnlockGuides:")->isChecked());
    EXPECT_TRUE(settings.lockGuide());

    item("changeUnitFromRulerMenu:")->trigger(); // the first: points
    EXPECT_EQ(settings.currentUnit(), 0);
    // The unit items share a command and differ by their tag. Sending an entry with tag 2 chooses
    // the third unit without looking for its menu action.
    const pf::UserInterfaceItem inches("changeUnitFromRulerMenu:", 2);
    document->commandRouter().sendAction(inches);
    EXPECT_EQ(settings.currentUnit(), 2);
    validate("changeUnitFromRulerMenu:");
    // The validated action is the one for unit 0. With unit 2 in force its mark has to be gone.
    EXPECT_FALSE(item("changeUnitFromRulerMenu:")->isChecked()) << "the points item";
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(MenuValidationTest, TheCanvasMenuEditsAndRemovesTheGuideUnderIt) {
    plDocumentProperty& settings = document->documentProperty();
    // A guide through (0, 100) at angle 0, a horizontal line at the height of 100 points.
    settings.mutableGuideDatabase().append(kvGuide::guideFromPoint({0, 100}, 0));
    QMenu* canvasMenu = document->view().contextMenu();
    QAction* remove = canvasMenu->findChild<QAction*>("removeGuide:");
    QAction* edit = canvasMenu->findChild<QAction*>("editGuide:");
    ASSERT_TRUE(remove && edit);
    // Opens the menu the way a right click does, without showing it. The page point is first
    // converted to view coordinates, the press tells the view which guide is under it, and the
    // validation then shows or hides the guide items. The press must come first, as the validation
    // depends on its result.
    auto openMenuAt = [&](pf::Point page) {
        const pf::Point at = document->view().viewport().viewportTransform().transformPoint(page);
        document->view().menu(pf::InputEvent(pf::EventType::RightMouseDown, at));
        document->commandRouter().validateMenu(canvasMenu);
    };
    // A point 200 away from the guide: both items are hidden and not merely disabled.
    openMenuAt({50, 300});
    EXPECT_FALSE(remove->isVisible());
    EXPECT_FALSE(edit->isVisible());
    // One point off still counts as on the guide. This press is also the one that chooses the
    // guide for the commands below.
    openMenuAt({50, 101});
    EXPECT_TRUE(remove->isVisible());

    settings.setLockGuide(true);
    startClean();
    // Calls the commands directly, past the menu, so the lock must be respected by the commands
    // themselves.
    document->myDocument().editGuide();
    document->myDocument().removeGuide();
    EXPECT_TRUE(settings.guideDatabase()[0]->isValid()) << "locked";
    settings.setLockGuide(false);

    // With the lock off, the same command opens the sheet for the guide under the last press,
    // filled with its position.
    document->myDocument().editGuide();
    EXPECT_TRUE(document->myDocument().guideSheet().isVisible());
    EXPECT_EQ(document->myDocument().guideSheet().context(), 0);
    EXPECT_EQ(document->myDocument().guideSheet().content()->value("yposition").toFloat(), 100.0f);
    // Leaves the sheet without applying it, so the guide is still there for the removal.
    document->myDocument().guideSheet().reject();

    remove->trigger();
    settle();
    // A removed guide keeps its place in the list and is marked invalid, so the indexes of the
    // other guides do not move.
    EXPECT_FALSE(settings.guideDatabase()[0]->isValid());
    EXPECT_EQ(document->undoManager().undoActionName(), "Remove Guide");
}

TEST_F(MenuValidationTest, NewGuideFromARulerOpensTheSheetAlongIt) {
    // The position in this array is also the type the sheet is expected to show: 0 for the
    // horizontal ruler and 1 for the vertical.
    QMenu* menus[2] = {document->horizontalRulerView()->findChild<QMenu*>("rulerMenu"),
                       document->verticalRulerView()->findChild<QMenu*>("rulerMenu")};
    for (int vertical = 0; vertical < 2; ++vertical) {
        SCOPED_TRACE(vertical);
        ASSERT_NE(menus[vertical], nullptr);
        // The sheet is opened twice, first through the ruler's own menu and then by a direct call
        // with the ruler. Both must arrive at the same type.
        menus[vertical]->findChild<QAction*>("newGuide:")->trigger();
        EXPECT_EQ(document->myDocument().guideSheet().content()->value("type").toInt(), vertical);
        // Closed in between, so the second check looks at a sheet that was opened anew.
        document->myDocument().guideSheet().reject();
        document->myDocument().rulerDocument().newGuide(
            vertical ? *document->verticalRulerView() : *document->horizontalRulerView());
        EXPECT_EQ(document->myDocument().guideSheet().content()->value("type").toInt(), vertical);
        document->myDocument().guideSheet().reject();
    }
    settle();
    EXPECT_FALSE(document->undoManager().canUndo()) << "cancelled sheets change nothing";
}
