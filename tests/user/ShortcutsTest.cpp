// Shortcuts, menu items and toolbar buttons follow the drawing at once: a shortcut works right
// after the change that enables it, with no menu opened in between, and a disabled command's
// shortcut does nothing.
#include "tests/user/InspectorUser.h"

#include "canvas/KVToolbarButton.h"
#include "canvas/KVToolbarItemButtonMenu.h"
#include "model/elements/plDatabaseGroup.h"
#include "platform/toolbar/Toolbar.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/DeletedSlot.h"

#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>

namespace {

struct ShortcutCase {
    const char* name;
    // What the user does before the shortcut (the change that enables its command).
    std::function<void()> before;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Whether the command ran.
    std::function<bool()> ran;
};

class ShortcutsTest : public InspectorUser {
protected:
    void SetUp() override {
        QApplication::clipboard()->clear();
        InspectorUser::SetUp();
    }

    // Two overlapping rectangles, `second` on top and selected, as the rectangle tool leaves
    // them.
    void drawTwoRectangles() {
        drawRectangle({100, 100}, {200, 200});
        drawRectangle({150, 150}, {260, 240});
    }
    // A click on the canvas beside the page: nothing selected, and the click, a gesture of the
    // canvas, has validated every item for that empty selection.
    void clickEmptyCanvas() { click(canvas(), viewPoint({-40, -40})); }

    QString undoName() { return undoManager().undoActionName(); }
    bool hasGroup() {
        for (int index = 0; index < pw::elementCount(database()); ++index)
            if (dynamic_cast<const plDatabaseGroup*>(pw::elementAt(database(), index).get()))
                if (!pw::isDeletedSlot(*pw::elementAt(database(), index)))
                    return true;
        return false;
    }
    float firstLeft() {
        for (int index = 0; index < pw::elementCount(database()); ++index)
            if (!pw::isDeletedSlot(*pw::elementAt(database(), index)))
                return pw::elementAt(database(), index)->bounds().origin.x;
        return NAN;
    }

    pf::Toolbar& toolbar() { return *canvas().toolbar(); }
    bool toolbarItemEnabled(const char* identifier) {
        pf::ToolbarItem* item = toolbar().itemWithIdentifier(QString::fromLatin1(identifier));
        if (!item)
            return false;
        if (auto* family = dynamic_cast<KVToolbarItemButtonMenu*>(item))
            return family->button()->isEnabled();
        QWidget* button = toolbar().widgetForAction(item);
        return item->isEnabled() && button && button->isEnabled();
    }

    // Each command's key, right after the change that enables it, with what shows that it ran.
    std::vector<ShortcutCase> shortcutCases() {
        // Static: the rows' steps run after this returns.
        static const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        static const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        return {
            {"Undo after a nudge by key", [&] { type(Qt::Key_Right); }, Qt::Key_Z, ctrl,
             [&] { return firstLeft() == 100.0f && elementCount() == 2 && selectedCount() == 1; }},
            {"Redo after an undo", [&] { type(Qt::Key_Z, ctrl); }, Qt::Key_Z, ctrlShift,
             [&] { return elementCount() == 2; }},
            {"Cut after Select All", [&] { clickEmptyCanvas(), type(Qt::Key_A, ctrl); }, Qt::Key_X,
             ctrl, [&] { return elementCount() == 0; }},
            {"Copy after Select All", [&] { clickEmptyCanvas(), type(Qt::Key_A, ctrl); }, Qt::Key_C,
             ctrl,
             [&] {
                 const QMimeData* copied = QApplication::clipboard()->mimeData();
                 return copied &&
                        copied->hasFormat(QStringLiteral("application/x-plotwright-elements"));
             }},
            {"Paste after Copy",
             [&] { clickEmptyCanvas(), type(Qt::Key_A, ctrl), type(Qt::Key_C, ctrl); }, Qt::Key_V,
             ctrl, [&] { return elementCount() == 4; }},
            {"Duplicate after Select All", [&] { clickEmptyCanvas(), type(Qt::Key_A, ctrl); },
             Qt::Key_D, ctrl, [&] { return elementCount() == 4; }},
            {"Delete after Select All",
             [&] { clickEmptyCanvas(), type(Qt::Key_A, ctrl); },
             Qt::Key_Delete,
             {},
             [&] { return elementCount() == 0; }},
            {"Select All after Deselect All", [&] { type(Qt::Key_A, ctrlShift); }, Qt::Key_A, ctrl,
             [&] { return selectedCount() == 2; }},
            {"Deselect All after Select All", [&] { type(Qt::Key_A, ctrl); }, Qt::Key_A, ctrlShift,
             [&] { return selectedCount() == 0; }},
            {"Group after Select All", [&] { type(Qt::Key_A, ctrl); }, Qt::Key_G, ctrl,
             [&] { return hasGroup() && elementCount() == 1; }},
            {"Ungroup after Group", [&] { type(Qt::Key_A, ctrl), type(Qt::Key_G, ctrl); },
             Qt::Key_G, ctrlShift, [&] { return !hasGroup() && elementCount() == 2; }},
            {"Bring to Front after Select All", [&] { clickEmptyCanvas(), type(Qt::Key_A, ctrl); },
             Qt::Key_F, ctrlShift, [&] { return undoName() == QStringLiteral("Bring To Front"); }},
        };
    }
};

TEST_F(ShortcutsTest, EachShortcutWorksRightAfterTheChangeThatEnablesIt) {
    for (const ShortcutCase& row : shortcutCases()) {
        SCOPED_TRACE(row.name);
        drawTwoRectangles();
        ASSERT_EQ(elementCount(), 2);
        row.before();
        type(row.key, row.modifiers);
        EXPECT_TRUE(row.ran());
        TearDown();
        SetUp();
    }
}

// The same keys right after a change made in the inspector, which stays in front: a pop-up
// chosen, a stroke width typed, a colour picked.
TEST_F(ShortcutsTest, EachShortcutWorksRightAfterAChangeInTheInspector) {
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the Fill pop-up", [&] { changeFillPopup(); }},
        {"a typed stroke width", [&] { typeStrokeWidth(QStringLiteral("3")); }},
        {"a fill colour", [&] { chooseFillColor(QColor(30, 120, 200)); }},
    };
    for (const auto& [change, makeChange] : changes) {
        for (const ShortcutCase& row : shortcutCases()) {
            SCOPED_TRACE(std::string(row.name) + " after " + change);
            drawTwoRectangles();
            showInspector();
            makeChange();
            ASSERT_FALSE(HasFatalFailure());
            row.before();
            type(row.key, row.modifiers);
            EXPECT_TRUE(row.ran());
            TearDown();
            SetUp();
        }
    }
}

TEST_F(ShortcutsTest, ADisabledCommandsShortcutDoesNothing) {
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    drawTwoRectangles();
    // Group and Ungroup were enabled a moment ago; the keys come within the same turn of the
    // event loop as the change that disables them.
    type(Qt::Key_A, ctrl);
    type(Qt::Key_G, ctrl);
    ASSERT_TRUE(hasGroup());
    QTest::keyClick(&canvas(), Qt::Key_A, ctrlShift);
    QTest::keyClick(&canvas(), Qt::Key_G, ctrlShift);
    settle();
    EXPECT_TRUE(hasGroup());
    QTest::keyClick(&canvas(), Qt::Key_Z, ctrlShift); // nothing to redo
    QTest::keyClick(&canvas(), Qt::Key_V, ctrl);      // nothing on the clipboard
    QTest::keyClick(&canvas(), Qt::Key_D, ctrl);      // nothing selected
    settle();
    EXPECT_EQ(elementCount(), 1);
    EXPECT_TRUE(hasGroup());
}

// Nothing selected, then Select All from the menu: the toolbar's buttons follow without a
// menu being opened, and the Booleans button runs its command.
TEST_F(ShortcutsTest, ToolbarButtonsFollowTheSelectionMadeFromTheMenu) {
    drawTwoRectangles();
    clickEmptyCanvas();
    ASSERT_FALSE(toolbarItemEnabled("group"));
    ASSERT_FALSE(toolbarItemEnabled("Booleans"));
    choose("selectAll:");
    EXPECT_TRUE(toolbarItemEnabled("group"));
    EXPECT_TRUE(toolbarItemEnabled("Booleans"));
    EXPECT_TRUE(toolbarItemEnabled("bringToFront"));
    EXPECT_TRUE(menuItem("unite:")->isEnabled());
    EXPECT_TRUE(menuItem("xor:")->isEnabled());

    auto* booleans = dynamic_cast<KVToolbarItemButtonMenu*>(
        toolbar().itemWithIdentifier(QStringLiteral("Booleans")));
    ASSERT_NE(booleans, nullptr);
    KVToolbarButton& button = *booleans->button();
    // A press shows the menu; leaving it without a choice sends the item the button shows.
    mouse(button, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(pwtest::waitFor([&] { return button.menu() && button.menu()->isVisible(); }));
    button.menu()->hide();
    ASSERT_TRUE(pwtest::waitFor([&] { return elementCount() == 1; }));
    EXPECT_EQ(undoName(), QStringLiteral("Unite"));
}

// After a drawing is opened, the first change can be undone by its key at once.
TEST_F(ShortcutsTest, UndoWorksRightAfterOpeningADrawing) {
    QTemporaryDir folder;
    openSecondWindow();
    drawTwoRectangles();
    saveCloseAndReopen(folder.filePath(QStringLiteral("Two.plotdoc")));
    ASSERT_EQ(elementCount(), 2);
    type(Qt::Key_A, Qt::ControlModifier);
    type(Qt::Key_Right);
    ASSERT_EQ(firstLeft(), 101.0f);
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(firstLeft(), 100.0f);
}

} // namespace
