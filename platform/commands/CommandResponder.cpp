// An object of the responder chain.
#include "platform/commands/CommandResponder.h"

namespace pf {

// Keeps one handler per action name in a map and runs it when an item carrying that name is sent;
// the map alone decides which actions are taken here.
bool CommandResponder::respondsToAction(const QByteArray& action) const {
    return _handlers.count(action) != 0;
}

bool CommandResponder::performAction(const UserInterfaceItem& sender) {
    const auto found = _handlers.find(sender.action());
    if (found == _handlers.end())
        return false;
    found->second(sender);
    return true;
}

bool CommandResponder::validateUserInterfaceItem(UserInterfaceItem&) {
    return true;
}

// Setting the same action again replaces its handler.
void CommandResponder::setActionHandler(const QByteArray& action, Handler handler) {
    _handlers[action] = std::move(handler);
}

} // namespace pf
