// KVToolbarButton: a toolbar button that stands for a menu of related commands.
#pragma once

#include <QImage>
#include <QPointer>
#include <QToolButton>

#include <QMenu>

// Shows the icon of one entry of its menu on the "ButtonDelayArrow.tif" background and, on a
// mouse press, pops the menu up at once below its lower left corner. A chosen entry sends its
// action (once: the menu sends it) and becomes the entry shown; a menu dismissed without a
// choice triggers the entry shown. Entries carry their action name as their object name.
//
// The face and the action always belong to one entry: entry 0 when the menu is set, then the
// entry chosen last from this menu or shown through selectItemAtIndex. Entries of other menus
// leave the button as it is.
class KVToolbarButton : public QToolButton {
    Q_OBJECT

public:
    explicit KVToolbarButton(const QRect& frame, QWidget* parent = nullptr);

    // Takes the menu (the button owns it; the toolkit's own pop-up handling is not used) and
    // shows its entry 0.
    void setMenu(QMenu* menu);
    QMenu* menu() const { return _menu; }
    // Shows entry `index`; an index outside the menu, or no menu, changes nothing.
    void selectItemAtIndex(int index);
    // Shows `entry` (nothing for nullptr): its icon on the background, no title, its action.
    void setFromMenuItem(QAction* entry);
    // The entry whose face and action the button shows; nullptr without a menu.
    QAction* shownItem() const { return _shownItem; }
    QByteArray action() const;
    // The face for `entry`: the entry's image centred on the background, one pixel above the
    // middle; the background alone for an entry without an image.
    static QImage composedFace(const QAction* entry);

    // The press: pops the menu up; when it closes without a choice the entry shown is triggered.
    void popUpMenu();
    // The menu closed: sends the entry shown unless an entry was chosen meanwhile.
    void menuDismissed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void menuNotification(QAction* entry);

    QPointer<QMenu> _menu;
    QPointer<QAction> _shownItem;
    bool _tracking = false; // the menu is up after a press
    bool _chosen = false;   // an entry was chosen while it was up
};
