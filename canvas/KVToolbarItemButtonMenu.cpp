// The family button's toolbar item and its validation.
#include "canvas/KVToolbarItemButtonMenu.h"

#include "canvas/KVToolbarButton.h"

#include "platform/commands/CommandRouter.h"

// Enables or disables the held button according to the receiver of the action it currently shows.
KVToolbarButton* KVToolbarItemButtonMenu::button() const {
    return qobject_cast<KVToolbarButton*>(view());
}

// Does nothing when the view is not a family button.
void KVToolbarItemButtonMenu::validate(pf::CommandRouter& router) {
    KVToolbarButton* shown = button();
    if (!shown)
        return;
    if (router.isGestureRunning()) {
        shown->setEnabled(false);
        return;
    }
    // Read at each validation, because choosing another entry changes the action.
    const QByteArray action = shown->action();
    pf::CommandResponder* target = router.targetForAction(action);
    // Without a receiver the previous state stays.
    if (!target)
        return;
    pf::UserInterfaceItem item(this, pf::UserInterfaceItem::Kind::ToolbarItem, action);
    shown->setEnabled(target->validateUserInterfaceItem(item));
}
