// An object in the responder chain: it takes some actions by name and validates their items.
#pragma once

#include "platform/commands/UserInterfaceItem.h"

#include <QByteArray>

#include <functional>
#include <map>

namespace pf {

// Holds the handlers of the actions this object takes ("copy:", "alignLeft:"). The command
// router sends an action to the first object of its chain that takes it, and asks that object
// to validate the action's items.
class CommandResponder {
public:
    using Handler = std::function<void(const UserInterfaceItem& sender)>;

    virtual ~CommandResponder() = default;

    virtual bool respondsToAction(const QByteArray& action) const;
    // Runs the handler of `sender.action()`; false when this object has none.
    bool performAction(const UserInterfaceItem& sender);
    // Called only for actions this object takes: true enables the item. Subclasses decide from
    // their state, may write the item's title, state and visibility, and pass actions they do
    // not judge to their base class. The default enables every item.
    virtual bool validateUserInterfaceItem(UserInterfaceItem& item);

protected:
    void setActionHandler(const QByteArray& action, Handler handler);

private:
    std::map<QByteArray, Handler> _handlers;
};

} // namespace pf
