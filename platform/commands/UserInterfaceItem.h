// A menu item or toolbar item as the command router shows it to validation and to handlers.
#pragma once

#include <QAction>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace pf {

// One control that sends an action: its action name ("alignLeft:"), its tag, its represented
// object, and, for menu items only, a title, a check state and visibility that validation may
// write. Toolbar items are only enabled or disabled: writing them does nothing. An item whose
// QAction is gone answers the defaults and ignores writes.
class UserInterfaceItem {
public:
    enum class Kind { MenuItem, ToolbarItem };

    UserInterfaceItem(QAction* action, Kind kind, QByteArray actionName, int tag = 0);
    // An item that is no control (a command sent from code).
    explicit UserInterfaceItem(QByteArray actionName, int tag = 0);

    const QByteArray& action() const { return _actionName; }
    int tag() const { return _tag; }
    Kind kind() const { return _kind; }
    bool isMenuItem() const { return _kind == Kind::MenuItem && _qAction; }
    QVariant representedObject() const;
    QAction* qAction() const { return _qAction; }

    QString title() const;
    void setTitle(const QString& title);
    // 0 off, 1 on (a check mark), as the menu item states are numbered.
    void setState(int state);
    void setHidden(bool hidden);

private:
    QPointer<QAction> _qAction;
    Kind _kind;
    QByteArray _actionName;
    int _tag;
};

} // namespace pf
