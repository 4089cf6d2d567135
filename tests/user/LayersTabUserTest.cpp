// The inspector's Layers tab: renaming a layer, the columns' titles, the tabs' switching.
#include "tests/support/WindowManagerWait.h"
#include "tests/user/WindowUser.h"

#include "inspector/panels/plPropertyPanelLayerProxy.h"
#include "model/database/plLayer.h"
#include "model/database/DrawingAccess.h"

#include <QHeaderView>
#include <QTableView>

namespace {


QStringList& qtWarnings() {
    static QStringList warnings;
    return warnings;
}

void keepQtWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg || type == QtCriticalMsg)
        qtWarnings().append(message);
}

template <class Widget>
Widget* inTopLevelWindows(const std::function<bool(Widget*)>& wanted) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (Widget* widget : top->findChildren<Widget*>())
            if (widget->isVisible() && wanted(widget))
                return widget;
    return nullptr;
}

QToolButton* tabButton(const QString& name) {
    return inTopLevelWindows<QToolButton>(
        [&](QToolButton* button) { return button->toolTip() == name; });
}

QTableView* layersTable() {
    return inTopLevelWindows<QTableView>([](QTableView* view) {
        return dynamic_cast<plPropertyPanelLayerProxy*>(view->model()) != nullptr;
    });
}

QStringList& allMessages() {
    static QStringList messages;
    return messages;
}

void keepAllMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    allMessages().append(message);
}

class LayersTabUserTest : public WindowUser {
protected:
    // The Layers tab (through Window › Inspector, unless the inspector opened at launch) and a
    // double click on the first layer's name: the name editor opened there, or nullptr.
    QLineEdit* openFirstNameEditor() {
        if (!tabButton(QStringLiteral("Layers")))
            choose("showHideInspector:");
        QToolButton* layersTab = tabButton(QStringLiteral("Layers"));
        if (!layersTab)
            return nullptr;
        QTest::mouseClick(layersTab, Qt::LeftButton);
        QTableView* table = layersTable();
        if (!table)
            return nullptr;
        const QModelIndex name = table->model()->index(0, plPropertyPanelLayerProxy::NameColumn);
        const QPoint cell = table->visualRect(name).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        auto* field = table->findChild<QLineEdit*>();
        return field && field->isVisible() ? field : nullptr;
    }
};

} // namespace

TEST_F(LayersTabUserTest, RenamingALayerInTheLayersTabClosesItsEditorCleanly) {
    QLineEdit* field = openFirstNameEditor();
    ASSERT_NE(field, nullptr) << "the name editor is open";
    QTableView* table = layersTable();
    const QModelIndex name = table->model()->index(0, plPropertyPanelLayerProxy::NameColumn);

    qtWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepQtWarnings);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Sketches"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    qInstallMessageHandler(previous);

    EXPECT_EQ(pw::layersOf(database()).front()->name(), QStringLiteral("Sketches"));
    EXPECT_EQ(table->model()->data(name).toString(), QStringLiteral("Sketches"));
    EXPECT_TRUE(qtWarnings().isEmpty()) << qtWarnings().join(u'\n').toStdString();
    EXPECT_EQ(undoManager().undoActionName().isEmpty(), false);
}

// The keys typed into a layer's name editor are the editor's, from the double click that opens
// it to the Return that ends it; after that they are the drawing's again.
TEST_F(LayersTabUserTest, ALayersNameIsTypedIntoItsEditorAndTheKeysGoBackAfterReturn) {
    const QString tool = canvas().selectedToolbarItemIdentifier();
    QLineEdit* field = openFirstNameEditor();
    ASSERT_NE(field, nullptr) << "the name editor is open";
    ASSERT_TRUE(pwtest::WindowManagerWait::until([&] {
        return field->hasFocus() && field->isActiveWindow();
    })) << "the name editor did not take the keys";
    for (int key : {Qt::Key_T, Qt::Key_O, Qt::Key_P, Qt::Key_3})
        type(key);
    EXPECT_EQ(canvas().selectedToolbarItemIdentifier(), tool) << "the keys drove the drawing";
    type(Qt::Key_Return);
    EXPECT_EQ(pw::layersOf(database()).front()->name(), QStringLiteral("top3"));
    ASSERT_TRUE(pwtest::WindowManagerWait::until([&] { return window().isActiveWindow(); }))
        << "the keys did not go back to the drawing";
    type(Qt::Key_3);
    EXPECT_NE(canvas().selectedToolbarItemIdentifier(), tool) << "the drawing's key went nowhere";
}

// The inspector's tabs change without a word on the terminal, and the Layers tab names what each
// of its columns of check boxes means.
TEST_F(LayersTabUserTest, TabsSwitchQuietlyAndTheLayerColumnsHaveTitles) {
    if (!tabButton(QStringLiteral("Layers")))
        choose("showHideInspector:");
    QToolButton* layersTab = tabButton(QStringLiteral("Layers"));
    ASSERT_NE(layersTab, nullptr);
    QList<QToolButton*> tabs = layersTab->parentWidget()->findChildren<QToolButton*>(
        QString(), Qt::FindDirectChildrenOnly);
    allMessages().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepAllMessages);
    for (QToolButton* tab : tabs)
        QTest::mouseClick(tab, Qt::LeftButton);
    QTest::mouseClick(layersTab, Qt::LeftButton);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(allMessages().isEmpty()) << allMessages().join(u'\n').toStdString();

    QTableView* table = layersTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->horizontalHeader()->isVisible());
    for (int column = 0; column < table->model()->columnCount(); ++column)
        EXPECT_FALSE(table->model()->headerData(column, Qt::Horizontal).toString().isEmpty())
            << "column " << column;
}

// As the X server delivers a user's double click on a layer's name: the editor opens with the
// whole name selected and the keys, so the name typed replaces it, at the first rename and at the
// next (no further click into the editor is needed, which would place the caret as any field's).
TEST_F(LayersTabUserTest, ARealDoubleClickOnALayersNameLetsTheTypedNameReplaceIt) {
    if (!pwtest::XServerInput::available())
        GTEST_SKIP() << "the X server's own clicks";
    if (!tabButton(QStringLiteral("Layers")))
        choose("showHideInspector:");
    QToolButton* layersTab = tabButton(QStringLiteral("Layers"));
    ASSERT_NE(layersTab, nullptr);
    QTest::mouseClick(layersTab, Qt::LeftButton);
    ASSERT_TRUE(pwtest::waitFor([] { return layersTable() != nullptr; }));
    QTableView* table = layersTable();
    const QModelIndex name = table->model()->index(0, plPropertyPanelLayerProxy::NameColumn);
    // Near the name's start: the name column runs past the panel's edge.
    const QPoint onName =
        table->viewport()->mapToGlobal(table->visualRect(name).topLeft() + QPoint(12, 8));
    ASSERT_TRUE(pwtest::waitFor([&] { return QApplication::widgetAt(onName) != nullptr; }));

    for (const QString& typed : {QStringLiteral("Top"), QStringLiteral("Back")}) {
        pwtest::XServerInput::click(onName);
        pwtest::XServerInput::click(onName);
        ASSERT_TRUE(pwtest::waitFor([&] {
            auto* field = table->findChild<QLineEdit*>();
            return field && field->isVisible() && field->hasFocus();
        })) << "no name editor took the keys before " << typed.toStdString();
        pwtest::XServerInput::typeText(typed);
        pwtest::XServerInput::typeKey(Qt::Key_Return);
        settle();
        EXPECT_EQ(pw::layersOf(database()).front()->name(), typed);
        // Apart from the next double click, as a user's next rename is.
        pwtest::waitFor([] { return false; }, QApplication::doubleClickInterval() + 100);
    }
}
