// The toolbar's customisation palette.
#include "platform/toolbar/ToolbarCustomizationPalette.h"

#include "platform/services/Localization.h"
#include "platform/toolbar/Toolbar.h"
#include "platform/toolbar/ToolbarDelegate.h"
#include "platform/toolbar/ToolbarItem.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace pf {

namespace {

// Shows a toolbar's allowed items beside its present layout and turns button clicks into edits of
// that toolbar. Rows carry their identifier as user data, since their text is only a label. The
// constructor leaves both lists empty; reload() fills them. An edit goes to the toolbar first, and
// reloadLayout() then rebuilds the layout list from it, so row numbers in that list match
// positions in the toolbar.
constexpr int IdentifierRole = Qt::UserRole;

// The item is made only to read its labels and image and is destroyed on return; the row belongs
// to the list, which it joins on construction.
void addRow(QListWidget& list, Toolbar& toolbar, const QString& itemIdentifier) {
    const std::unique_ptr<ToolbarItem> item = toolbar.makeItem(itemIdentifier, false);
    auto* row = new QListWidgetItem(&list);
    row->setData(IdentifierRole, itemIdentifier);
    // An identifier that yields no item still gets a row, showing the raw identifier. Skipping it
    // would shift the rows below away from their toolbar positions.
    if (!item) {
        row->setText(itemIdentifier);
        return;
    }
    row->setText(item->paletteLabel().isEmpty() ? item->label() : item->paletteLabel());
    row->setIcon(item->image());
}

} // namespace

ToolbarCustomizationPalette::ToolbarCustomizationPalette(Toolbar& toolbar, QWidget* parent)
    : QDialog(parent), _toolbar(toolbar), _allowed(new QListWidget), _layout(new QListWidget) {
    setWindowTitle(localizedString("Customize Toolbar"));
    _allowed->setIconSize(QSize(24, 24));
    _layout->setIconSize(QSize(24, 24));
    auto* add = new QPushButton(localizedString("Add"));
    auto* remove = new QPushButton(localizedString("Remove"));
    auto* defaults = new QPushButton(localizedString("Use Default Set"));
    auto* done = new QDialogButtonBox(QDialogButtonBox::Close);
    // The widgets above are created without a parent; adding them to this layout makes them
    // children of the dialog, which then deletes them.
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(localizedString("Choose an item to add it to the toolbar, or a place of the toolbar to remove it.")), 0,
                    0, 1, 2);
    grid->addWidget(_allowed, 1, 0);
    grid->addWidget(_layout, 1, 1);
    grid->addWidget(add, 2, 0);
    grid->addWidget(remove, 2, 1);
    grid->addWidget(defaults, 3, 0);
    grid->addWidget(done, 3, 1);
    // currentRow() is -1 when nothing is chosen, which addAllowedItem() ignores for the allowed
    // list and reads as "at the end" for the layout.
    connect(add, &QPushButton::clicked, this,
            [this] { addAllowedItem(_allowed->currentRow(), _layout->currentRow()); });
    connect(remove, &QPushButton::clicked, this,
            [this] { removeLayoutItem(_layout->currentRow()); });
    connect(defaults, &QPushButton::clicked, this, [this] { useDefaultSet(); });
    // A Close button has the reject role, so its click arrives as rejected.
    connect(done, &QDialogButtonBox::rejected, this, &QDialog::close);
}

void ToolbarCustomizationPalette::reload() {
    _allowed->clear();
    // Without a delegate the allowed list stays empty, while the layout is still shown.
    if (ToolbarDelegate* delegate = _toolbar.delegate())
        for (const QString& itemIdentifier : delegate->toolbarAllowedItemIdentifiers(_toolbar))
            addRow(*_allowed, _toolbar, itemIdentifier);
    reloadLayout();
}

void ToolbarCustomizationPalette::reloadLayout() {
    _layout->clear();
    for (const QString& itemIdentifier : _toolbar.itemIdentifiers())
        addRow(*_layout, _toolbar, itemIdentifier);
}

QStringList ToolbarCustomizationPalette::allowedItemIdentifiers() const {
    QStringList identifiers;
    for (int row = 0; row < _allowed->count(); ++row)
        identifiers << _allowed->item(row)->data(IdentifierRole).toString();
    return identifiers;
}

QStringList ToolbarCustomizationPalette::allowedItemLabels() const {
    QStringList labels;
    for (int row = 0; row < _allowed->count(); ++row)
        labels << _allowed->item(row)->text();
    return labels;
}

void ToolbarCustomizationPalette::addAllowedItem(int allowedRow, int layoutRow) {
    if (allowedRow < 0 || allowedRow >= _allowed->count())
        return;
    const QString itemIdentifier = _allowed->item(allowedRow)->data(IdentifierRole).toString();
    // With row 1 chosen the item goes to index 2; with no row chosen and four items present it
    // goes to index 4.
    const int index = layoutRow < 0 ? int(_toolbar.itemIdentifiers().size()) : layoutRow + 1;
    _toolbar.insertItemWithItemIdentifier(itemIdentifier, index);
    reloadLayout();
    // Rebuilding the list dropped the chosen row. Choosing the new place makes a repeated Add
    // continue after it.
    _layout->setCurrentRow(index);
}

void ToolbarCustomizationPalette::removeLayoutItem(int layoutRow) {
    _toolbar.removeItemAtIndex(layoutRow);
    reloadLayout();
}

void ToolbarCustomizationPalette::useDefaultSet() {
    // Without a delegate there is no default set, so the toolbar keeps its layout.
    if (ToolbarDelegate* delegate = _toolbar.delegate())
        _toolbar.setItemIdentifiers(delegate->toolbarDefaultItemIdentifiers(_toolbar));
    reloadLayout();
}

} // namespace pf
