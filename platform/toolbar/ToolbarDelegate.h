// What a toolbar asks of its delegate: its items by identifier and its three identifier lists.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace pf {

class Toolbar;
class ToolbarItem;

class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;

    // A new item for `itemIdentifier`, or nullptr for an identifier the delegate does not know.
    // `willBeInserted` is false for the items the customisation palette shows.
    virtual std::unique_ptr<ToolbarItem> toolbarItemForItemIdentifier(
        Toolbar& toolbar, const QString& itemIdentifier, bool willBeInserted) = 0;
    // The layout of a new window; the items the palette offers one by one; the items that show
    // a selected state.
    virtual QStringList toolbarDefaultItemIdentifiers(Toolbar& toolbar) = 0;
    virtual QStringList toolbarAllowedItemIdentifiers(Toolbar& toolbar) = 0;
    virtual QStringList toolbarSelectableItemIdentifiers(Toolbar& toolbar) = 0;
};

} // namespace pf
