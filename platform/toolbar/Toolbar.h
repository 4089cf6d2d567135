// A window toolbar whose items come from a delegate by identifier, with a user layout that the
// customisation palette edits and the user defaults keep.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolBar>

#include <memory>
#include <vector>

namespace pf {

class CommandRouter;
class ToolbarCustomizationPalette;
class ToolbarDelegate;
class ToolbarItem;
class UserDefaults;

// The layout is a list of item identifiers; an identifier that yields no item (the delegate does
// not know it) keeps its place in the list and shows nothing. The four standard identifiers
// below are made by the toolbar itself. With autosaving on, every change of the layout is
// stored under the toolbar's identifier in the user defaults, and loadConfiguration reads it
// back (the delegate's default list when none is stored).
//
// Plain items send their action through the command router, which validates them; items with a
// view validate themselves after each of the router's validation passes. A selectable item
// shows a checked state; at most one is selected at a time. Main thread only.
class Toolbar : public QToolBar {
    Q_OBJECT

public:
    static const QString FlexibleSpaceItemIdentifier;
    static const QString SpaceItemIdentifier;
    static const QString SeparatorItemIdentifier;
    static const QString CustomizeToolbarItemIdentifier;

    explicit Toolbar(const QString& identifier, QWidget* parent = nullptr);
    ~Toolbar() override;

    const QString& identifier() const { return _identifier; }
    // Not owned; set before loadConfiguration.
    void setDelegate(ToolbarDelegate* delegate) { _delegate = delegate; }
    ToolbarDelegate* delegate() const { return _delegate; }
    void setCommandRouter(CommandRouter* router);
    // Where the layout is kept; the standard user defaults unless set.
    void setUserDefaults(UserDefaults* defaults) { _defaults = defaults; }
    void setAllowsUserCustomization(bool allows) { _allowsUserCustomization = allows; }
    bool allowsUserCustomization() const { return _allowsUserCustomization; }
    void setAutosavesConfiguration(bool autosaves) { _autosavesConfiguration = autosaves; }

    // Replaces every item by the stored layout (autosaving on and one stored) or the default.
    void loadConfiguration();
    QStringList itemIdentifiers() const { return _layout; }
    // The item at each place of the layout; nullptr where the identifier gave none.
    const std::vector<ToolbarItem*>& items() const { return _items; }
    ToolbarItem* itemWithIdentifier(const QString& itemIdentifier) const;

    // Edits of the layout (the palette's). An index out of range inserts at the end / removes
    // nothing.
    void insertItemWithItemIdentifier(const QString& itemIdentifier, int index);
    void removeItemAtIndex(int index);
    void setItemIdentifiers(const QStringList& layout);

    // Marks the item as selected when it is one of the delegate's selectable items; any other
    // identifier clears the mark.
    void setSelectedItemIdentifier(const QString& itemIdentifier);
    const QString& selectedItemIdentifier() const { return _selectedItemIdentifier; }

    // Opens the customisation palette (one per toolbar) and answers it; nullptr when the
    // toolbar does not allow customisation.
    ToolbarCustomizationPalette* runCustomizationPalette();

    // A new item for the palette: standard or from the delegate, not inserted anywhere.
    std::unique_ptr<ToolbarItem> makeItem(const QString& itemIdentifier, bool willBeInserted);

Q_SIGNALS:
    void layoutChanged();

protected:
    // A context menu with "Customize Toolbar…" while the toolbar allows customisation.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void insertItem(const QString& itemIdentifier, int index);
    void takeItem(int index);
    void connectItem(ToolbarItem& item);
    void applySelection();
    void layoutEdited();

    QString _identifier;
    ToolbarDelegate* _delegate = nullptr;
    QPointer<CommandRouter> _router;
    UserDefaults* _defaults = nullptr;
    QPointer<ToolbarCustomizationPalette> _palette;
    QStringList _layout;
    std::vector<ToolbarItem*> _items; // owned (children of the toolbar); parallel to _layout
    QString _selectedItemIdentifier;
    bool _allowsUserCustomization = false;
    bool _autosavesConfiguration = false;
};

} // namespace pf
