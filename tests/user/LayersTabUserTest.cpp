// Renaming a layer in the inspector's Layers tab.
#include "tests/user/WindowUser.h"

#include "inspector/panels/plPropertyPanelLayerProxy.h"
#include "model/database/plLayer.h"

#include <QTableView>

namespace {

using LayersTabUserTest = WindowUser;

} // namespace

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

} // namespace

TEST_F(LayersTabUserTest, RenamingALayerInTheLayersTabClosesItsEditorCleanly) {
    const auto layersTabButton = [] {
        return inTopLevelWindows<QToolButton>(
            [](QToolButton* button) { return button->toolTip() == QStringLiteral("Layers"); });
    };
    if (!layersTabButton())
        choose("showHideInspector:"); // Window › Inspector, unless it opened at launch
    QToolButton* layersTab = layersTabButton();
    ASSERT_NE(layersTab, nullptr);
    QTest::mouseClick(layersTab, Qt::LeftButton);
    QTableView* table = inTopLevelWindows<QTableView>([](QTableView* view) {
        return dynamic_cast<plPropertyPanelLayerProxy*>(view->model()) != nullptr;
    });
    ASSERT_NE(table, nullptr);
    const QModelIndex name = table->model()->index(0, plPropertyPanelLayerProxy::NameColumn);
    const QPoint cell = table->visualRect(name).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    auto* field = table->findChild<QLineEdit*>();
    ASSERT_TRUE(field && field->isVisible()) << "the name editor is open";

    qtWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepQtWarnings);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Sketches"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    qInstallMessageHandler(previous);

    EXPECT_EQ(database().layers().front()->name(), QStringLiteral("Sketches"));
    EXPECT_EQ(table->model()->data(name).toString(), QStringLiteral("Sketches"));
    EXPECT_TRUE(qtWarnings().isEmpty()) << qtWarnings().join(u'\n').toStdString();
    EXPECT_EQ(frontDocument().undoManager().undoActionName().isEmpty(), false);
}
