// The inspector and the keyboard: the drawing's command keys work right after a change made in
// the inspector, while a text field being edited there keeps its own editing keys.
#include "tests/user/InspectorUser.h"
#include "tests/support/WindowManagerWait.h"

#include <QFontDialog>

namespace {

using InspectorKeysUserTest = InspectorUser;

} // namespace

TEST_F(InspectorKeysUserTest, TheDrawingsKeysWorkRightAfterAPopUpChange) {
    drawRectangle({100, 100}, {200, 200});
    showInspector();
    const int fillBefore = controls().fillMode->currentIndex();
    changeFillPopup();
    ASSERT_EQ(undoManager().canUndo(), true);

    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controls().fillMode->currentIndex(), fillBefore) << "Ctrl+Z undid nothing";
    type(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(elementCount(), 2) << "Ctrl+D duplicated nothing";
    type(Qt::Key_A, Qt::ControlModifier);
    type(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(elementCount(), 1) << "Ctrl+G grouped nothing";
    type(Qt::Key_Delete);
    EXPECT_EQ(elementCount(), 0) << "Delete deleted nothing";
}

// Select-all and Delete edit the field's text, not the drawing; once the width is committed
// with Return, the drawing has the keys again.
TEST_F(InspectorKeysUserTest, ATextFieldKeepsItsEditingKeysUntilReturn) {
    drawRectangle({100, 100}, {200, 200});
    showInspector();
    const float widthBefore = selectedStrokeWidth();
    typeStrokeWidth(QStringLiteral("7"));
    EXPECT_EQ(elementCount(), 1) << "the field's Delete deleted the rectangle";
    EXPECT_TRUE(controls().strokeWidth->text().startsWith(u'7'));
    EXPECT_NE(selectedStrokeWidth(), widthBefore) << "the typed width was not committed";
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(selectedStrokeWidth(), widthBefore) << "Ctrl+Z after Return undid nothing";
}

// The colour panel leaves the keys with the drawing once a colour is chosen.
TEST_F(InspectorKeysUserTest, TheDrawingsKeysWorkRightAfterAColourIsChosen) {
    drawRectangle({100, 100}, {200, 200});
    showInspector();
    chooseFillColor(QColor(200, 30, 30));
    ASSERT_EQ(undoManager().canUndo(), true);
    type(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(elementCount(), 2) << "Ctrl+D duplicated nothing";
}

// Another panel in front with the keys (the font panel) passes the drawing's command keys on.
TEST_F(InspectorKeysUserTest, CommandKeysReachTheDrawingFromTheFontPanel) {
    drawRectangle({100, 100}, {200, 200});
    drawRectangle({150, 150}, {260, 240});
    type(Qt::Key_A, Qt::ControlModifier);
    choose("orderFrontFontPanel:");
    QFontDialog* fonts = pwuser::shownWindow<QFontDialog>();
    ASSERT_NE(fonts, nullptr);
    fonts->activateWindow();
    ASSERT_TRUE(pwtest::WindowManagerWait::untilActive(*fonts));
    type(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(elementCount(), 1) << "Ctrl+G from the font panel grouped nothing";
    fonts->hide();
}

// The keyboard reaches the shown inspector: F6 in the drawing's window brings it in front with
// the keys on its first control, Tab goes on through its controls, and Escape hands the keys
// back to the drawing.
TEST_F(InspectorKeysUserTest, F6TakesTheKeysIntoTheInspectorAndEscapeBringsThemBack) {
    drawRectangle({100, 100}, {200, 200});
    showInspector();
    window().activateWindow();
    ASSERT_TRUE(pwtest::WindowManagerWait::until([&] { return window().isActiveWindow(); }));
    canvas().setFocus();
    const QString tool = canvas().selectedToolbarItemIdentifier();

    type(Qt::Key_F6);
    ASSERT_TRUE(pwtest::WindowManagerWait::until([&] {
        return inspectorWindow().isActiveWindow();
    })) << "F6 left the keys with the drawing";
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->window(), &inspectorWindow());
    type(Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->window(), &inspectorWindow()) << "Tab left the inspector";
    EXPECT_NE(next, first) << "Tab did not move through the inspector's controls";

    type(Qt::Key_Escape);
    ASSERT_TRUE(pwtest::WindowManagerWait::until([&] { return window().isActiveWindow(); }))
        << "Escape did not give the keys back to the drawing";
    type(Qt::Key_3);
    EXPECT_NE(canvas().selectedToolbarItemIdentifier(), tool) << "the drawing's key went nowhere";
}
