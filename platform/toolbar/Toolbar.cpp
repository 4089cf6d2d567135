// The window toolbar: items by identifier, the user layout, selection and validation.
#include "platform/toolbar/Toolbar.h"

#include "platform/commands/CommandRouter.h"
#include "platform/services/Localization.h"
#include "platform/services/UserDefaults.h"
#include "platform/toolbar/ToolbarCustomizationPalette.h"
#include "platform/toolbar/ToolbarDelegate.h"
#include "platform/toolbar/ToolbarItem.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolButton>

namespace pf {

// These texts are written into saved layouts, so changing one would leave stored layouts with an
// identifier makeItem no longer recognises as standard.
const QString Toolbar::FlexibleSpaceItemIdentifier = QStringLiteral("FlexibleSpaceItem");
const QString Toolbar::SpaceItemIdentifier = QStringLiteral("SpaceItem");
const QString Toolbar::SeparatorItemIdentifier = QStringLiteral("SeparatorItem");
const QString Toolbar::CustomizeToolbarItemIdentifier = QStringLiteral("CustomizeToolbarItem");

namespace {

// Width of a fixed space, in pixels.
constexpr int SpaceWidth = 16;

QWidget* spaceView(bool flexible) {
    auto* space = new QWidget;
    if (flexible)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(SpaceWidth);
    return space;
}

} // namespace

Toolbar::Toolbar(const QString& identifier, QWidget* parent)
    : QToolBar(parent), _identifier(identifier) {
    setObjectName(identifier);
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(24, 24));
}

Toolbar::~Toolbar() {
    // The palette is a child of the window, not of this toolbar, yet it was given a reference to
    // the toolbar, so it has to go first. If the window has already destroyed it, the QPointer is
    // null and nothing happens.
    delete _palette;
}

void Toolbar::setCommandRouter(CommandRouter* router) {
    // connectItem looks at the router only when an item is inserted, so set the router before
    // loading the layout; plain items inserted earlier are not registered with it.
    _router = router;
    if (!router)
        return;
    connect(router, &CommandRouter::validated, this, [this] {
        for (ToolbarItem* item : _items)
            if (item && _router)
                item->validate(*_router);
    });
}

// Standard identifiers are tested before the delegate is asked, so a delegate cannot replace them.
// The caller owns the result, which may be null.
std::unique_ptr<ToolbarItem> Toolbar::makeItem(const QString& itemIdentifier,
                                               bool willBeInserted) {
    if (itemIdentifier == SeparatorItemIdentifier) {
        auto item = std::make_unique<ToolbarItem>(itemIdentifier);
        item->setSeparator(true);
        item->setPaletteLabel(localizedString("Separator"));
        return item;
    }
    if (itemIdentifier == SpaceItemIdentifier || itemIdentifier == FlexibleSpaceItemIdentifier) {
        const bool flexible = itemIdentifier == FlexibleSpaceItemIdentifier;
        auto item = std::make_unique<ToolbarItem>(itemIdentifier);
        item->setPaletteLabel(localizedString(flexible ? "Flexible Space" : "Space"));
        // The palette's copies get no view, only a label to show.
        if (willBeInserted)
            item->setView(spaceView(flexible));
        return item;
    }
    if (itemIdentifier == CustomizeToolbarItemIdentifier) {
        auto item = std::make_unique<ToolbarItem>(itemIdentifier);
        item->setLabel(localizedString("Customize"));
        item->setPaletteLabel(item->label());
        item->setToolTip(localizedString("Customize Toolbar"));
        // runCustomizationPalette checks the permission itself, so a click does nothing while
        // customisation is not allowed.
        connect(item.get(), &QAction::triggered, this, [this] { runCustomizationPalette(); });
        return item;
    }
    if (!_delegate)
        return nullptr;
    return _delegate->toolbarItemForItemIdentifier(*this, itemIdentifier, willBeInserted);
}

void Toolbar::loadConfiguration() {
    QStringList layout = _delegate ? _delegate->toolbarDefaultItemIdentifiers(*this) : QStringList();
    UserDefaults& defaults = _defaults ? *_defaults : UserDefaults::standardUserDefaults();
    if (_autosavesConfiguration) {
        const QVariant stored = defaults.objectForKey(_identifier);
        // toStringList also turns a single text into a list of one, so a layout that comes back as
        // plain text still loads.
        if (stored.isValid())
            layout = stored.toStringList();
    }
    // Taking from the end keeps the remaining indexes valid.
    while (!_layout.isEmpty())
        takeItem(int(_layout.size()) - 1);
    for (const QString& itemIdentifier : layout)
        insertItem(itemIdentifier, int(_layout.size()));
    // New items carry no selection mark yet. layoutEdited is left out on purpose of loading:
    // nothing is saved and layoutChanged is not emitted.
    applySelection();
}

ToolbarItem* Toolbar::itemWithIdentifier(const QString& itemIdentifier) const {
    // An identifier may occur several times, as spaces do; the first one in layout order is
    // returned.
    for (ToolbarItem* item : _items)
        if (item && item->itemIdentifier() == itemIdentifier)
            return item;
    return nullptr;
}

void Toolbar::insertItemWithItemIdentifier(const QString& itemIdentifier, int index) {
    // An index equal to the size is valid and appends: with three items, 3 stays 3, while -1 and 4
    // become 3.
    if (index < 0 || index > _layout.size())
        index = int(_layout.size());
    insertItem(itemIdentifier, index);
    applySelection();
    layoutEdited();
}

void Toolbar::removeItemAtIndex(int index) {
    if (index < 0 || index >= _layout.size())
        return;
    // The selected identifier is kept even if its item goes, so inserting that item again brings
    // its mark back.
    takeItem(index);
    layoutEdited();
}

void Toolbar::setItemIdentifiers(const QStringList& layout) {
    // Works through takeItem and insertItem, which neither save nor signal, so the whole
    // replacement gives one save and one layoutChanged.
    while (!_layout.isEmpty())
        takeItem(int(_layout.size()) - 1);
    for (const QString& itemIdentifier : layout)
        insertItem(itemIdentifier, int(_layout.size()));
    applySelection();
    layoutEdited();
}

void Toolbar::insertItem(const QString& itemIdentifier, int index) {
    ToolbarItem* item = makeItem(itemIdentifier, true).release();
    // Both lists grow even when there is no item, because every index is used for the two alike.
    _layout.insert(index, itemIdentifier);
    _items.insert(_items.begin() + index, item);
    if (!item)
        return;
    item->setParent(this);
    // Finds the next place that has an item, since places without one have no action to insert
    // before. Inserting at 1 in [A, none, C] gives [A, new, none, C], and the search stops at C.
    // When none follows, the null action makes insertAction append.
    QAction* before = nullptr;
    for (size_t next = size_t(index) + 1; next < _items.size() && !before; ++next)
        before = _items[next];
    auto* viewButton = qobject_cast<QToolButton*>(item->view());
    // Read before insertAction, after which the button may already have taken the toolbar's icon
    // size.
    const QSize ownIconSize = viewButton ? viewButton->iconSize() : QSize();
    insertAction(before, item);
    if (viewButton) {
        // A view keeps the icon size it was made with, whatever the toolbar's.
        disconnect(this, &QToolBar::iconSizeChanged, viewButton, nullptr);
        viewButton->setIconSize(ownIconSize);
    }
    // Without a view the toolbar makes the button itself, and it exists only after insertAction.
    // QSize counts as empty when either side is 0 or less, so a limit needs both width and height
    // to apply.
    if (!item->view()) {
        if (QWidget* button = widgetForAction(item)) {
            if (!item->minSize().isEmpty())
                button->setMinimumSize(item->minSize());
            if (!item->maxSize().isEmpty())
                button->setMaximumSize(item->maxSize());
        }
    }
    connectItem(*item);
}

void Toolbar::connectItem(ToolbarItem& item) {
    if (_router && !item.view() && !item.actionName().isEmpty())
        _router->addToolbarItem(&item, item.actionName(), item.tag());
    // A click on a selectable item toggles its check mark; the mark shows the selection only.
    connect(&item, &QAction::triggered, this, [this] { applySelection(); });
}

void Toolbar::takeItem(int index) {
    ToolbarItem* item = _items[size_t(index)];
    // The item leaves both lists before it is deleted, so nothing that runs during its destruction
    // finds a dangling pointer here. A place without an item is null, and deleting null does
    // nothing.
    _items.erase(_items.begin() + index);
    _layout.removeAt(index);
    delete item;
}

void Toolbar::setSelectedItemIdentifier(const QString& itemIdentifier) {
    const QStringList selectable =
        _delegate ? _delegate->toolbarSelectableItemIdentifiers(*this) : QStringList();
    // The item need not be in the layout yet: the identifier is remembered, and the next
    // applySelection after its insertion marks it.
    _selectedItemIdentifier = selectable.contains(itemIdentifier) ? itemIdentifier : QString();
    applySelection();
}

void Toolbar::applySelection() {
    const QStringList selectable =
        _delegate ? _delegate->toolbarSelectableItemIdentifiers(*this) : QStringList();
    for (ToolbarItem* item : _items) {
        // Items the delegate does not list as selectable are left alone, so a check mark of their
        // own survives.
        if (!item || !selectable.contains(item->itemIdentifier()))
            continue;
        const bool selected = item->itemIdentifier() == _selectedItemIdentifier;
        auto* button = qobject_cast<QAbstractButton*>(item->view());
        // An item whose view is a button shows the mark on that button and leaves its action
        // unchecked; other views fall through to the action.
        if (button) {
            button->setCheckable(true);
            button->setChecked(selected);
            continue;
        }
        item->setCheckable(true);
        item->setChecked(selected);
    }
}

void Toolbar::layoutEdited() {
    if (_autosavesConfiguration) {
        UserDefaults& defaults = _defaults ? *_defaults : UserDefaults::standardUserDefaults();
        // Saved before the signal, so a listener reading the defaults finds the new layout. The
        // toolbar's identifier serves as the key and must therefore follow the key rule: no "/".
        defaults.setObject(_layout, _identifier);
    }
    Q_EMIT layoutChanged();
}

void Toolbar::contextMenuEvent(QContextMenuEvent* event) {
    // Accepted even when no menu follows; an ignored event would go on to the parent, where a
    // QMainWindow opens its own menu for toolbars.
    event->accept();
    if (!_allowsUserCustomization)
        return;
    QMenu menu;
    menu.addAction(localizedString("Customize Toolbar…"), this, [this] { runCustomizationPalette(); });
    // Blocks until the menu closes, so the local menu outlives its use.
    menu.exec(event->globalPos());
}

ToolbarCustomizationPalette* Toolbar::runCustomizationPalette() {
    if (!_allowsUserCustomization)
        return nullptr;
    // The pointer clears itself when the window destroys the palette, and the next call then makes
    // a new one.
    if (!_palette)
        _palette = new ToolbarCustomizationPalette(*this, window());
    _palette->reload();
    _palette->show();
    _palette->raise();
    return _palette;
}

} // namespace pf
