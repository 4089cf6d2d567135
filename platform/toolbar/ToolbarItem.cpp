// A toolbar item.
#include "platform/toolbar/ToolbarItem.h"

#include <QWidget>

namespace pf {

// Names the item's action after its identifier and hands its view to the widget action, applying
// the size limits held when setView() is called.
ToolbarItem::ToolbarItem(const QString& itemIdentifier, QObject* parent)
    : QWidgetAction(parent), _itemIdentifier(itemIdentifier) {
    setObjectName(itemIdentifier);
}

void ToolbarItem::setView(QWidget* view) {
    // QSize counts as empty when either side is zero or less.
    if (!_minSize.isEmpty())
        view->setMinimumSize(_minSize);
    if (!_maxSize.isEmpty())
        view->setMaximumSize(_maxSize);
    setDefaultWidget(view);
}

void ToolbarItem::validate(CommandRouter&) {}

} // namespace pf
