// The menus from the keyboard, with the key bindings of the platform the program runs on: each
// key reaches one command, and every menu and item opens by its mnemonic.
#include "tests/user/WindowUser.h"

#include "model/elements/plDatabaseGroup.h"
#include "platform/commands/Mnemonics.h"

#include <QMainWindow>

#include <algorithm>
#include <map>
#include <set>

namespace {

using MenuKeysTest = WindowUser;

// The items a key can reach in the window: those of its menus and its own.
std::vector<QAction*> boundItems(QWidget& window) {
    std::vector<QAction*> items;
    for (QAction* item : window.findChildren<QAction*>()) {
        if (item->shortcutContext() == Qt::WidgetShortcut || item->shortcuts().isEmpty())
            continue;
        const QObjectList users = item->associatedObjects();
        const bool reachable = std::any_of(users.begin(), users.end(), [&](QObject* user) {
            return qobject_cast<QMenu*>(user) || user == &window;
        });
        if (reachable)
            items.push_back(item);
    }
    return items;
}

// The key that chooses `item` in its menu (Alt and this key in the menu bar).
int mnemonicKey(const QAction& item) {
    const QChar letter = pf::mnemonicOf(item.text());
    return letter.isNull() ? 0 : QKeySequence(QString(letter.toUpper()))[0].key();
}

} // namespace

// Two items bound to one key both go dead: Qt reports the key as ambiguous and runs neither.
TEST_F(MenuKeysTest, EachBoundKeyReachesOneMenuItem) {
    std::map<QKeySequence, QStringList> owners;
    for (QAction* item : boundItems(window()))
        for (const QKeySequence& key : item->shortcuts())
            owners[key] << item->objectName();
    for (const auto& [key, items] : owners)
        EXPECT_EQ(items.size(), 1)
            << key.toString().toStdString() << " is bound to " << items.join(u", ").toStdString();
}

// Every menu of the menu bar, and every item of every menu, has a letter of its own there.
TEST_F(MenuKeysTest, EveryMenuAndItemHasAMnemonicOfItsOwn) {
    std::vector<QWidget*> menus{static_cast<QMainWindow&>(window()).menuBar(),
                                canvas().contextMenu()};
    for (QMenu* ruler : window().findChildren<QMenu*>(QStringLiteral("rulerMenu")))
        menus.push_back(ruler);
    for (size_t next = 0; next < menus.size(); ++next)
        for (QAction* item : menus[next]->actions())
            if (item->menu())
                menus.push_back(item->menu());
    for (QWidget* menu : menus) {
        std::set<QChar> letters;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            const QChar letter = pf::mnemonicOf(item->text());
            EXPECT_FALSE(letter.isNull()) << item->text().toStdString() << " has no mnemonic";
            EXPECT_TRUE(letter.isNull() || letters.insert(letter).second)
                << item->text().toStdString() << " repeats the mnemonic " << letter.toLatin1();
        }
    }
}

// Alt and the menu's letter open it; the item's letter chooses it. F10 opens the first menu.
TEST_F(MenuKeysTest, AMenuItemIsChosenByItsMnemonicsAndF10OpensTheMenuBar) {
    drawRectangle({100, 100}, {200, 200});
    drawRectangle({150, 150}, {260, 240});
    type(Qt::Key_A, Qt::ControlModifier);
    QMenuBar& bar = *static_cast<QMainWindow&>(window()).menuBar();
    QAction* group = menuItem("group:");
    ASSERT_NE(group, nullptr);
    QMenu* arrange = menuOf(group);
    type(mnemonicKey(*arrange->menuAction()), Qt::AltModifier);
    ASSERT_TRUE(pwtest::waitFor([&] { return arrange->isVisible(); })) << "Alt did not open it";
    type(mnemonicKey(*group));
    ASSERT_TRUE(pwtest::waitFor([&] { return !arrange->isVisible(); }));
    EXPECT_EQ(elementCount(), 1);
    EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("Group"));

    type(Qt::Key_F10);
    QMenu* first = bar.actions().constFirst()->menu();
    EXPECT_TRUE(pwtest::waitFor([&] { return first->isVisible(); })) << "F10 opened no menu";
    type(Qt::Key_Escape);
    type(Qt::Key_Escape);
}
