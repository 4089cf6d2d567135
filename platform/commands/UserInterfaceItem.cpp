// A menu or toolbar item seen by validation and handlers.
#include "platform/commands/UserInterfaceItem.h"

#include "platform/commands/Mnemonics.h"

#include <QAction>

namespace pf {

UserInterfaceItem::UserInterfaceItem(QAction* action, Kind kind, QByteArray actionName, int tag)
    : _qAction(action), _kind(kind), _actionName(std::move(actionName)), _tag(tag) {}

UserInterfaceItem::UserInterfaceItem(QByteArray actionName, int tag)
    : _kind(Kind::MenuItem), _actionName(std::move(actionName)), _tag(tag) {}

QVariant UserInterfaceItem::representedObject() const {
    return _qAction ? _qAction->data() : QVariant();
}

QString UserInterfaceItem::title() const {
    return _qAction ? _qAction->text() : QString();
}

void UserInterfaceItem::setTitle(const QString& title) {
    // The item keeps the letter it is chosen by from the keyboard.
    if (isMenuItem())
        _qAction->setText(keepingMnemonic(_qAction->text(), title));
}

void UserInterfaceItem::setState(int state) {
    if (!isMenuItem())
        return;
    _qAction->setCheckable(true);
    _qAction->setChecked(state != 0);
}

void UserInterfaceItem::setHidden(bool hidden) {
    if (isMenuItem())
        _qAction->setVisible(!hidden);
}

} // namespace pf
