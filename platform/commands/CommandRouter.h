// Sends actions by name along a window's responder chain; menus, toolbar and shortcuts share it.
#pragma once

#include "platform/commands/CommandResponder.h"
#include "platform/commands/UserInterfaceItem.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace pf {

// One per document window. The chain is, in order: the text editor (while one edits), the
// canvas, the current tool, the document and the application; an empty place is skipped. An
// action goes to the first responder that takes it.
//
// Items: menu items (with their shortcuts) and toolbar items are QActions registered with their
// action name. Triggering one sends its action. Validation sets each item's enabled state from
// its target (no target: disabled); it runs for a menu's items just before the menu shows, for
// every item when validateUserInterfaceItems() is called, and once per event-loop turn after
// any number of setNeedsValidation() (the document asks for it on every change of selection,
// undo state and document; the router itself when the focus moves within its window, a
// responder changes or the window is activated).
// A disabled QAction ignores its shortcut, so the items a pressed key would fire are validated
// as the key arrives, before Qt looks for its shortcut: a shortcut works right after the change
// that enables it, with no menu opened in between. Sending validates again first, so a shortcut
// whose command validation now disables runs nothing.
//
// While a gesture runs every item is disabled and nothing is sent. Handlers run through the
// Qt entry guard: an exception stops at the router.
//
// Responders are not owned; whoever installs one removes it (nullptr) before it goes.
class CommandRouter : public QObject {
    Q_OBJECT

public:
    enum class Place { TextEditor, Canvas, Tool, Document, Application };

    // The items' shortcuts are validated as their keys arrive in `parent`'s window (none
    // without a widget parent).
    explicit CommandRouter(QObject* parent = nullptr);

    void setResponder(Place place, CommandResponder* responder);
    CommandResponder* responder(Place place) const;
    // The first responder of the chain that takes `action`, or nullptr.
    CommandResponder* targetForAction(const QByteArray& action) const;

    // Registers a QAction of `menu` (which then validates its items before it shows).
    void addMenuItem(QMenu* menu, QAction* item, const QByteArray& action, int tag = 0);
    void addToolbarItem(QAction* item, const QByteArray& action, int tag = 0);

    // Enables or disables `item` from its target and answers the result.
    bool validateItem(UserInterfaceItem& item) const;
    void validateUserInterfaceItems();
    void validateMenu(const QMenu* menu);
    void setNeedsValidation();

    // Validates `sender` and, when enabled, runs its action's handler; answers whether it ran
    // to its end.
    bool sendAction(const UserInterfaceItem& sender);

    // Runs before an action is sent to any responder but the text editor, which may leave the
    // chain meanwhile (open editors commit before every other command).
    void setCommitEditing(std::function<void()> commitEditing);

    void setGestureRunning(bool running);
    bool isGestureRunning() const { return _gestureRunning; }

    // A key pressed in one of the program's panels, which no control there took: the item whose
    // shortcut it is runs, as when it is pressed in the window. Answers whether an item took it.
    bool sendActionOfKey(const QKeyEvent& key);
    // The action sendActionOfKey() would run for `key`, sending nothing; empty for none.
    QByteArray actionOfKey(const QKeyEvent& key);

Q_SIGNALS:
    // After every validation pass over all items (tests, and views that mirror item states).
    void validated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(const QObject* object) const;
    // The items with a shortcut of one key combination that `key` presses.
    std::vector<UserInterfaceItem*> itemsOfKey(const QKeyEvent& key);
    // The enabled item the key runs, its exact combination first; nullptr for none.
    UserInterfaceItem* itemToRunForKey(const QKeyEvent& key);
    // Validates them.
    void validateShortcutsOfKey(const QKeyEvent& key);
    void addItem(QAction* item, UserInterfaceItem::Kind kind, const QByteArray& action, int tag);

    std::array<CommandResponder*, 5> _chain{};
    std::vector<UserInterfaceItem> _items;
    std::vector<QPointer<QMenu>> _watchedMenus;
    QPointer<QWidget> _window;
    bool _validationQueued = false;
    bool _gestureRunning = false;
    std::function<void()> _commitEditing;
};

} // namespace pf
