// The window toolbar: the factory's items, its lists, tool choice through the family buttons,
// validation, removal, the canvas's shortcuts and the customisation palette.
#include "tests/canvas/ToolbarFixture.h"

#include "platform/toolbar/ToolbarCustomizationPalette.h"

#include <QLineEdit>
#include <QMenu>

using pwtest::ToolbarWindow;

namespace {

// Joins each menu entry's text, object name and shortcut with bars, so a single list comparison
// checks the entries and their order. The object name carries the action, and an entry without a
// shortcut ends in a bare bar, as in "Unite|unite:|".
QStringList entryTitles(const KVToolbarButton& button) {
    QStringList titles;
    for (const QAction* entry : button.menu()->actions())
        titles << entry->text() + "|" + entry->objectName() + "|" +
                      entry->shortcut().toString();
    return titles;
}

} // namespace

// Asks the canvas's factory directly for each identifier in the table and compares the returned
// item property by property, then checks that identifiers outside the table give null.
TEST(WindowToolbar, FactoryMakesEachItemOfTheTable) {
    ToolbarWindow shown;
    pf::Toolbar& toolbar = *shown.toolbar;
    // An empty toolTip means the item must fall back to its label. A size written {} is a default
    // QSize, which is invalid (-1 by -1), so those rows expect the item to report that same unset
    // size.
    const struct {
        const char* identifier;
        const char* label;
        const char* paletteLabel;
        const char* toolTip;
        const char* action; // empty for a family item
        int tag;
        QSize size;
    } cases[] = {
        {"Select", "Select", "Select", "Select Tool (1)", "selectTool:", 0, {80, 40}},
        {"Shapes", "Shapes", "Shapes", "Add a shape", "", 0, {40, 40}},
        {"Text", "Text", "Text", "Add Text (7)", "selectToolText:", 0, {80, 40}},
        {"Sketch", "Sketch", "Sketch", "Add path", "", 0, {50, 40}},
        {"EditPath", "Edit Path", "Edit Path", "Edit Path (0)", "editCurrentElementPath:", 0, {}},
        {"Zoom", "Zoom", "Zoom", "Zoom (z)", "selectToolZoom:", 0, {80, 40}},
        {"group", "Group", "Group", "", "group:", 0, {}},
        {"ungroup", "Ungroup", "Ungroup", "", "ungroup:", 0, {}},
        {"bringToFront", "Front", "Bring To Front", "", "bringToFront:", 0, {}},
        {"sendToBack", "Back", "Send To Back", "", "sendToBack:", 0, {}},
        {"bringForward", "Forward", "Bring Forward", "", "bringForward:", 0, {}},
        {"sendBackward", "Backward", "Send Backwards", "", "sendBackward:", 0, {}},
        {"Booleans", "Boolean", "Boolean", "Booleans Operations", "", 0, {50, 40}},
        {"ImageControls", "Adjust", "Adjust Image", "Show or hide the image control window",
         "showImageControl:", 0, {}},
        {"iSight", "Camera", "Camera", "Show hide the camera window", "showHideiSight:", 0, {}},
        {"Effects", "Effects", "Effects", "Show hide the effect window", "showHideEffects:", 0, {}},
        {"Media", "Media", "Media", "Show hide the media browser", "showMediaBrowser:", 0, {}},
        {"Flickr", "Flickr", "Flickr", "Show hide the Flickr browser", "showHideFlickr:", 0, {}},
        {"Inspector", "Inspector", "Inspector", "Show hide the Inspector window",
         "showHideInspector:", 0, {}},
        {"font", "Font", "Show or hide the Font window", "", "orderFrontFontPanel:", 0, {}},
        {"fontBigger", "Bigger", "Make text one size bigger", "", "modifyFont:", 3, {}},
        {"fontSmaller", "Smaller", "Smaller", "", "modifyFont:", 4, {}},
        {"colors", "Colors", "Show or hide the Colors window", "", "orderFrontColorPanel:", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        const auto item = shown.canvas.toolbarItemForItemIdentifier(
            toolbar, QString::fromLatin1(c.identifier), false);
        // Fatal, because the lines below dereference the item; a null one ends the test instead of
        // crashing it.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemIdentifier(), c.identifier);
        EXPECT_EQ(item->label(), c.label);
        EXPECT_EQ(item->paletteLabel(), c.paletteLabel);
        // The fallback is the label and not the palette label: "font" has no tip of its own and
        // must show "Font", not "Show or hide the Font window".
        EXPECT_EQ(item->toolTip(), QString::fromUtf8(c.toolTip).isEmpty() ? item->label()
                                                                          : c.toolTip);
        EXPECT_EQ(item->actionName(), QByteArray(c.action));
        EXPECT_EQ(item->tag(), c.tag);
        // Minimum and maximum are compared with the same size, so an item with a size, such as
        // Select at 80 by 40, has no room to stretch or shrink.
        EXPECT_EQ(item->minSize(), c.size);
        EXPECT_EQ(item->maxSize(), c.size);
        EXPECT_FALSE(item->image().isNull());
        // Checked in both directions: Shapes, Sketch and Booleans have no action of their own and
        // must be button-menu items, and a row with an action must not be one.
        EXPECT_EQ(qobject_cast<KVToolbarItemButtonMenu*>(item.get()) != nullptr,
                  *c.action == '\0');
    }
    // The lookup is exact, so a lower-case first letter or a trailing space is enough to miss. The
    // factory answers null and does not make a blank item.
    for (const char* unknown : {"", "select", "NSToolbarFlexibleSpaceItem", "Shapes "}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(shown.canvas.toolbarItemForItemIdentifier(toolbar, unknown, true), nullptr);
    }
}

// The order of the entries matters beyond their looks, because pressAndChoose takes a position:
// index 3 under Shapes is Polygon and index 1 under Sketch is Smooth Path.
TEST(WindowToolbar, FamilyMenusListTheirEntries) {
    ToolbarWindow shown;
    EXPECT_EQ(shown.button("Shapes")->menu()->title(), "Contextual Menu");
    EXPECT_EQ(entryTitles(*shown.button("Shapes")),
              QStringList({"Rectangle|selectToolRect:|2", "Oval|selectToolCircle:|3",
                           "Rounded Rectangle|selectToolRoundRect:|4",
                           "Polygon|selectToolPolygon:|5", "Star|selectToolStar:|6"}));
    EXPECT_EQ(shown.button("Sketch")->menu()->title(), "Sketch Menu");
    EXPECT_EQ(entryTitles(*shown.button("Sketch")),
              QStringList({"Path|selectToolSketchPolyline:|8",
                           "Smooth Path|selectToolSmoothCurve:|9"}));
    EXPECT_EQ(shown.button("Booleans")->menu()->title(), "Booleans Menu");
    EXPECT_EQ(entryTitles(*shown.button("Booleans")),
              QStringList({"Unite|unite:|", "Subtract|subtract:|", "Intersect|intersect:|",
                           "Exclusive Or|xor:|"}));
}

TEST(WindowToolbar, IdentifierListsAndTheNewWindowsLayout) {
    ToolbarWindow shown;
    pf::Toolbar& toolbar = *shown.toolbar;
    const QString flexible = pf::Toolbar::FlexibleSpaceItemIdentifier;
    // The flexible space appears three times, so identifiers in a layout are not unique and a
    // lookup by identifier suits just the items that occur once.
    const QStringList defaults{"Select", "Shapes", "Text", "Sketch", "EditPath", "Zoom", flexible,
                               "group", "ungroup", "bringToFront", "sendToBack", flexible,
                               "Booleans", flexible, "ImageControls", "iSight", "Effects",
                               "Media", "Flickr", "Inspector"};
    EXPECT_EQ(shown.canvas.toolbarDefaultItemIdentifiers(toolbar), defaults);
    EXPECT_EQ(toolbar.itemIdentifiers(), defaults);
    // The allowed list is not a superset of the default one: Select, Shapes, Text, Sketch,
    // EditPath, Zoom, Booleans, ImageControls and Media are in the default layout but not here.
    // The order is checked too, as the palette shows the same list.
    EXPECT_EQ(shown.canvas.toolbarAllowedItemIdentifiers(toolbar),
              QStringList({pf::Toolbar::SeparatorItemIdentifier, pf::Toolbar::SpaceItemIdentifier,
                           flexible, pf::Toolbar::CustomizeToolbarItemIdentifier, "Inspector",
                           "Flickr", "bringToFront", "sendToBack", "bringForward", "sendBackward",
                           "group", "ungroup", "font", "fontBigger", "fontSmaller", "colors",
                           "iSight", "Effects"}));
    EXPECT_EQ(shown.canvas.toolbarSelectableItemIdentifiers(toolbar),
              QStringList({"Shapes", "Text", "Select", "Zoom", "Sketch"}));
    // Before anything is chosen, a new window already marks Select.
    EXPECT_EQ(toolbar.selectedItemIdentifier(), "Select");
}

// Follows one button through a choice, a dismissed press and a choice made in another family. The
// commands sent, the canvas's input manager, the toolbar's mark and the button's face must agree
// after a choice.
TEST(WindowToolbar, ChoosingFromAFamilyButtonSelectsTheToolOnceAndKeepsItsFace) {
    ToolbarWindow shown;
    KVToolbarButton& shapes = *shown.button("Shapes");
    EXPECT_EQ(shapes.shownItem()->text(), "Rectangle");

    // Index 3 counts from zero: Rectangle, Oval, Rounded Rectangle, Polygon.
    pwtest::pressAndChoose(shapes, 3);
    // Comparing with a one-element list also proves that the command went out once; a second send
    // would make the list longer.
    EXPECT_EQ(shown.commands.sent, QStringList{"selectToolPolygon:"});
    // Compares addresses, since the canvas must use the very tool object it keeps. Several shapes
    // share this object, so it cannot tell Polygon from Star; the face and the shape menu index do
    // that.
    EXPECT_EQ(&shown.canvas.inputManager(), shown.canvas.tools().shape.get());
    EXPECT_EQ(shown.toolbar->selectedItemIdentifier(), "Shapes");
    EXPECT_EQ(shapes.shownItem()->text(), "Polygon");

    // A press dismissed without a choice repeats the command shown.
    shown.canvas.selectTool(0);
    // Tool 0 has just replaced the shape tool, so the command expected next can come only from
    // what the button shows. Emptying the list keeps the first press out of the comparison.
    shown.commands.sent.clear();
    // An index of -1 stands for closing the menu without choosing an entry.
    pwtest::pressAndChoose(shapes, -1);
    EXPECT_EQ(shown.commands.sent, QStringList{"selectToolPolygon:"});
    EXPECT_EQ(shown.canvas.selectedShapeMenuIndex(), 3);

    // A choice from another family's menu leaves this button as it is.
    shown.commands.sent.clear();
    pwtest::pressAndChoose(*shown.button("Sketch"), 1);
    EXPECT_EQ(shown.commands.sent, QStringList{"selectToolSmoothCurve:"});
    EXPECT_EQ(shapes.shownItem()->text(), "Polygon");
    EXPECT_EQ(shown.button("Sketch")->shownItem()->text(), "Smooth Path");
    EXPECT_EQ(shown.toolbar->selectedItemIdentifier(), "Sketch");
}

// Selects tools by number on the canvas, without touching the toolbar, and checks that the mark
// and both family faces follow.
TEST(WindowToolbar, ToolChosenElsewhereShowsOnTheFamilyButtons) {
    ToolbarWindow shown;
    // These are tool numbers, not shortcut digits: tool 5 is Star, whose key is 6, and tool 7 is
    // Smooth Path, whose key is 9. The unknown number 42 falls back to Select.
    const struct {
        int tool;
        const char* selected;
        const char* shapeFace;
        const char* sketchFace;
    } cases[] = {
        {5, "Shapes", "Star", "Path"},      {8, "Sketch", "Star", "Path"},
        {7, "Sketch", "Star", "Smooth Path"}, {2, "Shapes", "Oval", "Smooth Path"},
        {6, "Text", "Oval", "Smooth Path"}, {9, "Zoom", "Oval", "Smooth Path"},
        {8, "Sketch", "Oval", "Path"},      {42, "Select", "Oval", "Path"},
    };
    // The cases share one window and build on each other, so their order matters. Choosing Text
    // after Oval must leave the Shapes button showing Oval, which holds only because tool 2 came
    // just before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        shown.canvas.selectTool(c.tool);
        EXPECT_EQ(shown.toolbar->selectedItemIdentifier(), c.selected);
        EXPECT_EQ(shown.button("Shapes")->shownItem()->text(), c.shapeFace);
        EXPECT_EQ(shown.button("Sketch")->shownItem()->text(), c.sketchFace);
        // The checked state of the items has to match the toolbar's selected identifier, so
        // choosing a family tool must also clear the mark on the plain items.
        for (const char* item : {"Select", "Text", "Zoom"})
            EXPECT_EQ(shown.toolbar->itemWithIdentifier(item)->isChecked(),
                      qstrcmp(item, c.selected) == 0);
        EXPECT_EQ(shown.button("Shapes")->isChecked(), qstrcmp(c.selected, "Shapes") == 0);
    }
}

// A plain tool item both switches the tool and takes the mark, while a command item such as
// "group" just sends its command.
TEST(WindowToolbar, PlainToolItemsSelectTheirToolAndOtherItemsKeepTheMark) {
    ToolbarWindow shown;
    shown.toolbar->itemWithIdentifier("Zoom")->trigger();
    EXPECT_EQ(&shown.canvas.inputManager(), shown.canvas.tools().zoom.get());
    EXPECT_EQ(shown.toolbar->selectedItemIdentifier(), "Zoom");
    shown.toolbar->itemWithIdentifier("group")->trigger();
    EXPECT_EQ(shown.commands.sent.last(), "group:");
    // Being uncheckable is what keeps "group" from taking the mark away from Zoom when it is
    // triggered.
    EXPECT_FALSE(shown.toolbar->itemWithIdentifier("group")->isCheckable());
    EXPECT_TRUE(shown.toolbar->itemWithIdentifier("Zoom")->isChecked());
    // Clicking the selected item again leaves it marked.
    shown.toolbar->itemWithIdentifier("Zoom")->trigger();
    EXPECT_TRUE(shown.toolbar->itemWithIdentifier("Zoom")->isChecked());
}

TEST(WindowToolbar, BooleansButtonFollowsTheDocumentsValidation) {
    ToolbarWindow shown;
    KVToolbarButton& booleans = *shown.button("Booleans");
    // The sequence ends on 1 on purpose: after 2 and 5 have enabled the button, it must go back to
    // disabled, and the checks after the loop start from that disabled state.
    for (int selected : {0, 1, 2, 5, 1}) {
        SCOPED_TRACE(selected);
        shown.commands.selectedElements = selected;
        shown.router.validateUserInterfaceItems();
        EXPECT_EQ(booleans.isEnabled(), selected >= 2);
    }
    // Disabled, a press opens nothing and sends nothing.
    QTest::mouseClick(&booleans, Qt::LeftButton);
    EXPECT_FALSE(booleans.menu()->isVisible());
    EXPECT_TRUE(shown.commands.sent.isEmpty());
    // With no receiver for its action the button keeps its state.
    shown.router.setResponder(pf::CommandRouter::Place::Document, nullptr);
    shown.router.validateUserInterfaceItems();
    // The state kept here is the disabled one left by the last pass of the loop.
    EXPECT_FALSE(booleans.isEnabled());
    shown.router.setResponder(pf::CommandRouter::Place::Document, &shown.commands);
}

// Removing a family item must also clear the canvas's own pointer to its button; otherwise the
// next tool choice would update a button that is gone.
TEST(WindowToolbar, RemovedFamilyButtonsAreForgottenByTheCanvas) {
    ToolbarWindow shown;
    shown.toolbar->removeItemAtIndex(shown.indexOf("Shapes"));
    // The index is looked up after the first removal because that removal shifts the items: Sketch
    // starts at 3 in the default layout and is at 2 once Shapes has gone.
    shown.toolbar->removeItemAtIndex(shown.indexOf("Sketch"));
    EXPECT_EQ(shown.canvas.shapeToolbarButton(), nullptr);
    EXPECT_EQ(shown.canvas.sketchToolbarButton(), nullptr);
    // With both buttons gone, choosing a shape and then a sketch tool must still switch the input
    // manager, simply with no face to update.
    shown.canvas.selectTool(3);
    shown.canvas.selectTool(8);
    EXPECT_EQ(&shown.canvas.inputManager(), shown.canvas.tools().sketchPolyline.get());
    // Its shortcuts went with it.
    shown.canvas.setFocus();
    // 5 was Polygon's key in the removed Shapes menu. The canvas has the focus here, so an
    // unchanged tool cannot be put down to a missing focus.
    QTest::keyClick(&shown.canvas, '5');
    EXPECT_EQ(&shown.canvas.inputManager(), shown.canvas.tools().sketchPolyline.get());
}

TEST(WindowToolbar, DigitsChooseToolsOnlyWhileTheCanvasHasTheFocus) {
    ToolbarWindow shown;
    // Qt gives keyboard focus to a widget only while its window is active, so the window comes
    // first and the canvas's focus second.
    shown.window.activateWindow();
    shown.canvas.setFocus();
    // The keys 5, 6 and 2 lead to the same shape tool object, so the faces are what tells them
    // apart. A key of one family must leave the other's face alone: 9 changes Sketch to Smooth
    // Path and Shapes stays on Polygon.
    const struct {
        char key;
        const plInputManagerProtocol* tool;
        const char* shapeFace;
        const char* sketchFace;
    } cases[] = {
        {'5', shown.canvas.tools().shape.get(), "Polygon", "Path"},
        {'9', shown.canvas.tools().smoothCurve.get(), "Polygon", "Smooth Path"},
        {'6', shown.canvas.tools().shape.get(), "Star", "Smooth Path"},
        {'8', shown.canvas.tools().sketchPolyline.get(), "Star", "Path"},
        {'2', shown.canvas.tools().shape.get(), "Rectangle", "Path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QTest::keyClick(&shown.canvas, c.key);
        EXPECT_EQ(&shown.canvas.inputManager(), c.tool);
        EXPECT_EQ(shown.button("Shapes")->shownItem()->text(), c.shapeFace);
        EXPECT_EQ(shown.button("Sketch")->shownItem()->text(), c.sketchFace);
    }
    // Typing into an open text editor, or into a field, chooses nothing.
    shown.document.textEditorOpen = true;
    // 4 is the key of Rounded Rectangle, so a shortcut that got through would change the Rectangle
    // face left by the last case.
    QTest::keyClick(&shown.canvas, '4');
    EXPECT_EQ(shown.button("Shapes")->shownItem()->text(), "Rectangle");
    // Cleared so that the focus in the field is the one thing left that can hold the shortcut
    // back.
    shown.document.textEditorOpen = false;
    // The window owns the field as its child. A child added to a window that is already visible
    // stays hidden until shown, and a hidden widget cannot take the focus, hence show() before
    // setFocus().
    auto* field = new QLineEdit(&shown.window);
    field->show();
    field->setFocus();
    QTest::keyClick(field, '4');
    // The digit must arrive as text too; a shortcut that swallowed it would leave the field empty.
    EXPECT_EQ(field->text(), "4");
    EXPECT_EQ(shown.button("Shapes")->shownItem()->text(), "Rectangle");
}

TEST(WindowToolbar, FontItemsSendTheirCommandsWithTheSizeTag) {
    // None of the four items is in the default layout, so they are inserted before they can be
    // triggered.
    ToolbarWindow shown;
    shown.toolbar->insertItemWithItemIdentifier("fontBigger", -1);
    shown.toolbar->insertItemWithItemIdentifier("fontSmaller", -1);
    shown.toolbar->insertItemWithItemIdentifier("font", -1);
    shown.toolbar->insertItemWithItemIdentifier("colors", -1);
    for (const char* item : {"fontBigger", "fontSmaller", "font", "colors"})
        shown.toolbar->itemWithIdentifier(item)->trigger();
    EXPECT_EQ(shown.commands.sent, QStringList({"modifyFont:", "modifyFont:",
                                                "orderFrontFontPanel:", "orderFrontColorPanel:"}));
    // Both size items send modifyFont:, so the tag is the sole difference between them: 3 for
    // bigger and 4 for smaller. The two panel commands carry 0.
    EXPECT_EQ(shown.commands.tags, QList<int>({3, 4, 0, 0}));
}

// Edits the layout through the palette in one window, closes that window, and expects a second one
// to open with the same layout. The list of identifiers is declared outside the inner block so
// that it outlives the first window.
TEST(WindowToolbar, PaletteEditsSurviveANewWindow) {
    QStringList edited;
    {
        ToolbarWindow shown;
        pf::ToolbarCustomizationPalette* palette = shown.toolbar->runCustomizationPalette();
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->allowedItemIdentifiers(),
                  shown.canvas.toolbarAllowedItemIdentifiers(*shown.toolbar));
        // Skips the first four allowed entries, which are the separator, space, flexible space and
        // customise items. The palette uses the long palette labels: "Bring To Front" here, where
        // the toolbar item's label is "Front".
        EXPECT_EQ(palette->allowedItemLabels().mid(4, 4),
                  QStringList({"Inspector", "Flickr", "Bring To Front", "Send To Back"}));
        palette->resize(520, 420);
        palette->grab().save(QString::fromStdString(pwtest::outputPath("toolbar-palette.png")));
        // Add "colors" after "Zoom", take "Booleans" out.
        palette->addAllowedItem(palette->allowedItemIdentifiers().indexOf("colors"),
                                shown.indexOf("Zoom"));
        // Looked up after the insertion, which has moved it: Booleans goes from 12 to 13 once
        // "colors" takes position 6 behind Zoom at 5.
        palette->removeLayoutItem(shown.indexOf("Booleans"));
        edited = shown.toolbar->itemIdentifiers();
        EXPECT_EQ(edited.indexOf("colors"), shown.indexOf("Zoom") + 1);
        EXPECT_EQ(edited.indexOf("Booleans"), -1);
    }
    // Passing false makes the window start from the stored layout; the plain constructor used
    // elsewhere starts from the default one.
    ToolbarWindow reopened(false);
    EXPECT_EQ(reopened.toolbar->itemIdentifiers(), edited);
    EXPECT_NE(reopened.toolbar->itemWithIdentifier("colors"), nullptr);
    pf::ToolbarCustomizationPalette* palette = reopened.toolbar->runCustomizationPalette();
    // Besides dropping "colors", this brings back Booleans, which the palette's allowed list does
    // not offer.
    palette->useDefaultSet();
    EXPECT_EQ(reopened.toolbar->itemIdentifiers(),
              reopened.canvas.toolbarDefaultItemIdentifiers(*reopened.toolbar));
}

TEST(WindowToolbar, UnknownIdentifierInTheLayoutShowsNothing) {
    // Stored before the window is built, because the toolbar takes its layout from the defaults as
    // it is created.
    pf::UserDefaults::standardUserDefaults().setObject(
        QStringList({"Select", "NoSuchItem", "Zoom"}), plView::ToolbarIdentifier);
    ToolbarWindow shown(false);
    EXPECT_EQ(shown.toolbar->itemIdentifiers(), QStringList({"Select", "NoSuchItem", "Zoom"}));
    // The unknown identifier keeps its place in the layout with a null item, so code that walks
    // items() has to expect null entries.
    EXPECT_EQ(shown.toolbar->items().at(1), nullptr);
    // Three identifiers but two actions: the empty slot puts nothing on the toolbar.
    EXPECT_EQ(shown.toolbar->actions().size(), 2);
    shown.canvas.selectTool(4); // no Shapes button to show it on
    // Select must lose its mark even though no item can take it over, or the toolbar would show a
    // tool that is no longer active.
    EXPECT_FALSE(shown.toolbar->itemWithIdentifier("Select")->isChecked());
}
