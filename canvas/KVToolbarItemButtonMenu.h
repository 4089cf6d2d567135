// KVToolbarItemButtonMenu: the toolbar item that holds a family button.
#pragma once

#include "platform/toolbar/ToolbarItem.h"

class KVToolbarButton;

// Its view is a KVToolbarButton. The toolbar asks it to validate after each validation pass:
// the receiver of the button's present action decides whether the button is enabled; with no
// receiver the button keeps its state (while a gesture runs it is disabled).
class KVToolbarItemButtonMenu : public pf::ToolbarItem {
    Q_OBJECT

public:
    explicit KVToolbarItemButtonMenu(const QString& itemIdentifier, QObject* parent = nullptr)
        : pf::ToolbarItem(itemIdentifier, parent) {}

    KVToolbarButton* button() const;
    void validate(pf::CommandRouter& router) override;
};
