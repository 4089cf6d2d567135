// The family button: its face, its menu and its press.
#include "canvas/KVToolbarButton.h"

#include "canvas/ToolbarImages.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

// Shows one menu entry as the button's face and opens the menu on a left press. popUpMenu() starts
// tracking and returns at once; the outcome arrives through the menu's signals. menuNotification()
// records a choice and changes the face, while menuDismissed(), queued until after the hide,
// triggers the shown entry if nothing was chosen.
KVToolbarButton::KVToolbarButton(const QRect& frame, QWidget* parent) : QToolButton(parent) {
    setGeometry(frame);
    setFixedSize(frame.size());
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
}

void KVToolbarButton::setMenu(QMenu* menu) {
    if (_menu == menu)
        return;
    // A replaced menu must no longer change the face or end a press.
    if (_menu)
        _menu->disconnect(this);
    if (menu) {
        // The flags are passed on because setParent() without them would turn the pop-up into an
        // embedded child widget.
        menu->setParent(this, menu->windowFlags());
        // value(0) gives null for an empty menu, which setFromMenuItem() ignores.
        setFromMenuItem(menu->actions().value(0));
        connect(menu, &QMenu::triggered, this, &KVToolbarButton::menuNotification);
        connect(menu, &QMenu::aboutToHide, this, [this] {
            // The chosen entry is triggered right after the menu hides: decide afterwards.
            QMetaObject::invokeMethod(this, &KVToolbarButton::menuDismissed, Qt::QueuedConnection);
        });
    }
    _menu = menu;
}

void KVToolbarButton::selectItemAtIndex(int index) {
    if (!_menu || index < 0 || index >= _menu->actions().size())
        return;
    setFromMenuItem(_menu->actions().at(index));
}

QImage KVToolbarButton::composedFace(const QAction* entry) {
    QImage face = pw::toolbarImage(QStringLiteral("ButtonDelayArrow.tif"));
    if (!entry || entry->icon().isNull())
        return face;
    const QList<QSize> sizes = entry->icon().availableSizes();
    const QSize size = sizes.isEmpty() ? QSize(28, 28) : sizes.first();
    const QImage image = entry->icon().pixmap(size).toImage();
    // Lower left corner at ((W - w) / 2, 1 + (H - h) / 2) with y upwards, unrounded.
    const float x = float((face.width() - image.width()) / 2.0);
    const float yUp = float(1 + (face.height() - image.height()) / 2.0);
    QPainter painter(&face);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Turns the upward y into a top edge: face 32 and image 28 give yUp 3 and a top of 32 - 3 - 28
    // = 1, where exact centring would give 2.
    painter.drawImage(QPointF(x, face.height() - yUp - image.height()), image);
    return face;
}

void KVToolbarButton::setFromMenuItem(QAction* entry) {
    if (!entry)
        return;
    const QImage face = composedFace(entry);
    setIcon(QIcon(QPixmap::fromImage(face)));
    setIconSize(face.size());
    setText(QString());
    _shownItem = entry;
}

QByteArray KVToolbarButton::action() const {
    return _shownItem ? _shownItem->objectName().toLatin1() : QByteArray();
}

void KVToolbarButton::menuNotification(QAction* entry) {
    // Entries triggered while no press is being tracked change only the face.
    if (_tracking)
        _chosen = true;
    setFromMenuItem(entry);
}

void KVToolbarButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // The base class is not called, so its own click handling stays out of the press.
    popUpMenu();
}

void KVToolbarButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void KVToolbarButton::popUpMenu() {
    if (!_menu || !isEnabled())
        return;
    // Both flags are set before the menu opens, since its signals are judged by them.
    _tracking = true;
    _chosen = false;
    setDown(true);
    _menu->popup(mapToGlobal(QPoint(0, height())));
}

void KVToolbarButton::menuDismissed() {
    // Ignores a hide that does not belong to a press made here.
    if (!_tracking)
        return;
    // Cleared before the trigger below, so the menu's resulting signal is not taken for a choice.
    _tracking = false;
    setDown(false);
    // The menu held the pointer: the button never heard it leave.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        setAttribute(Qt::WA_UnderMouse, false);
    update();
    if (!_chosen && _shownItem)
        _shownItem->trigger();
}
