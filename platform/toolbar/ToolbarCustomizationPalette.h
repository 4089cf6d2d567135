// The palette in which the user adds items to a toolbar, removes them, or restores the default.
#pragma once

#include <QDialog>

class QListWidget;

namespace pf {

class Toolbar;

// Two lists: the items the toolbar's delegate allows (by palette label, offered one by one) and
// the toolbar's present layout. "Add" inserts the chosen allowed item after the chosen place of
// the layout (at the end without one), "Remove" takes the chosen place out, "Use Default Set"
// restores the delegate's default layout. Every change goes to the toolbar at once.
class ToolbarCustomizationPalette : public QDialog {
    Q_OBJECT

public:
    ToolbarCustomizationPalette(Toolbar& toolbar, QWidget* parent = nullptr);

    // Refills both lists from the delegate and the toolbar.
    void reload();
    QStringList allowedItemIdentifiers() const;
    QStringList allowedItemLabels() const;

    // The buttons' work, for the row chosen in each list (-1: none).
    void addAllowedItem(int allowedRow, int layoutRow);
    void removeLayoutItem(int layoutRow);
    void useDefaultSet();

private:
    void reloadLayout();

    Toolbar& _toolbar;
    QListWidget* _allowed;
    QListWidget* _layout;
};

} // namespace pf
