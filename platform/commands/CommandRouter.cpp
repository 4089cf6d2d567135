// Actions by name along the responder chain, with validation.
#include "platform/commands/CommandRouter.h"

#include "platform/services/QtEntryGuard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace pf {

// Carries an action name from a menu item, toolbar item or key to the first responder that takes
// it. Registered QActions have entries in `_items`, and their triggers lead to sendAction(), which
// validates, commits open editing and then calls the responder. Keys, menus about to show and the
// queued pass all validate through validateItem(), so the gesture flag is tested in one place. The
// window is read from the parent once, here, so the parent must already sit in its final window.
CommandRouter::CommandRouter(QObject* parent) : QObject(parent) {
    auto* widget = qobject_cast<QWidget*>(parent);
    if (!widget)
        return;
    _window = widget->window();
    // The key reaches the focus widget as a shortcut override before Qt matches shortcuts: an
    // application-wide filter sees it whichever widget of the window has the focus.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    if (auto* widgets = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(widgets, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (inWindow(old) || inWindow(now))
                setNeedsValidation();
        });
}

void CommandRouter::setResponder(Place place, CommandResponder* responder) {
    if (_chain[size_t(place)] == responder)
        return;
    _chain[size_t(place)] = responder;
    setNeedsValidation();
}

// A dialog or popup is a window of its own, so its widgets do not count even when this window is
// their parent.
bool CommandRouter::inWindow(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return _window && widget && widget->window() == _window;
}

// Only looks on: returning false lets every event reach its receiver. Keys are validated at once
// rather than queued, because Qt matches the shortcut before the event loop turns again.
bool CommandRouter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride && inWindow(watched))
        validateShortcutsOfKey(*static_cast<QKeyEvent*>(event));
    else if (type == QEvent::WindowActivate && watched == _window)
        setNeedsValidation();
    return false;
}

// Qt tries a combination typed with Shift also without it (Ctrl+Shift+= is Ctrl++), so both
// are looked for; validating an item that will not fire costs nothing but its validation.
std::vector<UserInterfaceItem*> CommandRouter::itemsOfKey(const QKeyEvent& key) {
    // These pointers lead into `_items` and hold only until an item is added or removed.
    std::vector<UserInterfaceItem*> found;
    const auto pressed = Qt::Key(key.key());
    if (pressed == Qt::Key_unknown || pressed == Qt::Key_Shift || pressed == Qt::Key_Control ||
        pressed == Qt::Key_Alt || pressed == Qt::Key_Meta)
        return found;
    // Keypad keys carry an extra modifier that shortcuts are normally written without, so it is
    // dropped before comparing.
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    const QKeyCombination combinations[] = {
        QKeyCombination(modifiers, pressed),
        QKeyCombination(modifiers & ~Qt::KeyboardModifiers(Qt::ShiftModifier), pressed)};
    for (UserInterfaceItem& item : _items) {
        const QAction* action = item.qAction();
        if (!action)
            continue;
        for (const QKeySequence& shortcut : action->shortcuts()) {
            // One key press cannot complete a sequence of several keys. The count test also comes
            // first so that an empty sequence is never indexed.
            if (shortcut.count() != 1 ||
                (shortcut[0] != combinations[0] && shortcut[0] != combinations[1]))
                continue;
            found.push_back(&item);
            break;
        }
    }
    return found;
}

void CommandRouter::validateShortcutsOfKey(const QKeyEvent& key) {
    for (UserInterfaceItem* item : itemsOfKey(key))
        validateItem(*item);
}

// The exact combination first: Ctrl+Shift+Z is Redo even though Ctrl+Z is Undo.
UserInterfaceItem* CommandRouter::itemToRunForKey(const QKeyEvent& key) {
    std::vector<UserInterfaceItem*> items = itemsOfKey(key);
    const QKeyCombination exact(key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier),
                                Qt::Key(key.key()));
    // Stable, so items of equal standing keep their order of registration. For Ctrl+Shift+Z, a
    // list of Undo, Redo becomes Redo, Undo, and the first that validates is the one returned.
    std::stable_partition(items.begin(), items.end(), [exact](UserInterfaceItem* item) {
        const QList<QKeySequence> shortcuts = item->qAction()->shortcuts();
        return std::any_of(shortcuts.begin(), shortcuts.end(),
                           [exact](const QKeySequence& shortcut) { return shortcut[0] == exact; });
    });
    for (UserInterfaceItem* item : items)
        if (validateItem(*item))
            return item;
    return nullptr;
}

bool CommandRouter::sendActionOfKey(const QKeyEvent& key) {
    UserInterfaceItem* item = itemToRunForKey(key);
    if (!item)
        return false;
    // A disabled QAction ignores trigger(), but itemToRunForKey() has just enabled this one. The
    // true below says that an item took the key, not that its handler ran to the end.
    item->qAction()->trigger(); // as its shortcut does
    return true;
}

// Sends nothing, yet finding the item validates candidates and so may change their enabled state.
QByteArray CommandRouter::actionOfKey(const QKeyEvent& key) {
    const UserInterfaceItem* item = itemToRunForKey(key);
    return item ? item->action() : QByteArray();
}

CommandResponder* CommandRouter::responder(Place place) const {
    return _chain[size_t(place)];
}

// The array is indexed by Place, so the order of that enum is the order of precedence.
CommandResponder* CommandRouter::targetForAction(const QByteArray& action) const {
    for (CommandResponder* responder : _chain)
        if (responder && responder->respondsToAction(action))
            return responder;
    return nullptr;
}

void CommandRouter::addMenuItem(QMenu* menu, QAction* item, const QByteArray& action, int tag) {
    addItem(item, UserInterfaceItem::Kind::MenuItem, action, tag);
    // One connection per menu is enough: without this test a menu of ten items would be validated
    // ten times at each showing. A QPointer turns null with its menu, so a new menu at the same
    // address is not mistaken for a watched one.
    const bool watched = std::any_of(_watchedMenus.begin(), _watchedMenus.end(),
                                     [menu](const QPointer<QMenu>& m) { return m == menu; });
    if (watched)
        return;
    _watchedMenus.emplace_back(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
}

void CommandRouter::addToolbarItem(QAction* item, const QByteArray& action, int tag) {
    addItem(item, UserInterfaceItem::Kind::ToolbarItem, action, tag);
}

void CommandRouter::addItem(QAction* item, UserInterfaceItem::Kind kind, const QByteArray& action,
                            int tag) {
    _items.emplace_back(item, kind, action, tag);
    // Captures the parts and builds a fresh item, since a reference into `_items` would dangle
    // once the vector grows.
    connect(item, &QAction::triggered, this, [this, item, kind, action, tag] {
        sendAction(UserInterfaceItem(item, kind, action, tag));
    });
    // `item` serves only as an address to compare here. Entries whose QAction already reads null
    // are removed as well.
    connect(item, &QObject::destroyed, this, [this, item] {
        std::erase_if(_items, [item](const UserInterfaceItem& entry) {
            return !entry.qAction() || entry.qAction() == item;
        });
    });
}

bool CommandRouter::validateItem(UserInterfaceItem& item) const {
    // A running gesture hides every target, which both disables the item and makes sendAction()
    // refuse it.
    CommandResponder* target = _gestureRunning ? nullptr : targetForAction(item.action());
    const bool enabled = target && target->validateUserInterfaceItem(item);
    if (item.qAction())
        item.qAction()->setEnabled(enabled);
    return enabled;
}

void CommandRouter::validateUserInterfaceItems() {
    // Cleared before the loop, so a request made during the pass queues another one. Validators
    // must not register or remove items, as the loop walks `_items` itself.
    _validationQueued = false;
    for (UserInterfaceItem& item : _items)
        validateItem(item);
    Q_EMIT validated();
}

void CommandRouter::validateMenu(const QMenu* menu) {
    const QList<QAction*> actions = menu->actions();
    for (UserInterfaceItem& item : _items)
        if (actions.contains(item.qAction()))
            validateItem(item);
}

void CommandRouter::setNeedsValidation() {
    if (_validationQueued)
        return;
    _validationQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct validateUserInterfaceItems() since the request has cleared the flag, so
            // this late call has nothing left to do.
            if (_validationQueued)
                validateUserInterfaceItems();
        },
        Qt::QueuedConnection);
}

bool CommandRouter::sendAction(const UserInterfaceItem& sender) {
    // Validation may write to the item, so it works on a copy of the sender.
    UserInterfaceItem item = sender;
    if (!validateItem(item))
        return false;
    CommandResponder* target = targetForAction(item.action());
    if (_commitEditing && target != responder(Place::TextEditor)) {
        const bool committed =
            pf::guardQtEntry(QString::fromLatin1(item.action()), nullptr, _commitEditing);
        // Committing can change the state and the chain, so the item is validated and its target
        // looked up afresh; the earlier pointer may be out of date. A commit that did not finish
        // stops the command.
        if (!committed || !validateItem(item))
            return false;
        target = targetForAction(item.action());
    }
    return pf::guardQtEntry(QString::fromLatin1(item.action()), nullptr, [&] { target->performAction(item); });
}

void CommandRouter::setCommitEditing(std::function<void()> commitEditing) {
    _commitEditing = std::move(commitEditing);
}

// Validates at once instead of queueing, so the items are already disabled or restored when this
// returns.
void CommandRouter::setGestureRunning(bool running) {
    _gestureRunning = running;
    validateUserInterfaceItems();
}

} // namespace pf
