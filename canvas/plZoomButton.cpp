// The zoom pop-up button and its menu of scales.
#include "canvas/plZoomButton.h"

#include "canvas/ZoomTarget.h"
#include "platform/services/QtEntryGuard.h"
#include "platform/services/SystemFont.h"

#include <QMenu>
#include <QMouseEvent>

plZoomButton::plZoomButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setText(QStringLiteral("100%"));
}

void plZoomButton::setScaleString(const QString& string) {
    setText(string);
    _currentZoomLevel = NoLevel;
}

void plZoomButton::zoomMenuAction(const QAction* item) {
    const int level = item->data().toInt();
    if (level >= 0 && level < int(ZoomLevels.size()) && _view)
        _view->zoom(ZoomLevels[size_t(level)]);
    // Set after the view reports its new scale (setScaleString, which unticks): the chosen
    // item stays ticked.
    _currentZoomLevel = level;
    setText(item->text());
}

QMenu* plZoomButton::makeMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(pf::systemFont(pf::SmallSystemFontSize));
    for (const MenuEntry& entry : MenuEntries) {
        QAction* item = menu->addAction(QString::fromLatin1(entry.title));
        item->setData(entry.tag);
        item->setCheckable(true);
        item->setChecked(entry.tag == _currentZoomLevel);
        connect(item, &QAction::triggered, this, [this, item] {
            pf::guardQtEntry(QStringLiteral("Zoom"), nullptr, [&] { zoomMenuAction(item); });
        });
    }
    return menu;
}

void plZoomButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || _menu) {
        QToolButton::mousePressEvent(event);
        return;
    }
    event->accept();
    setDown(true);
    _menu = makeMenu();
    connect(_menu, &QMenu::aboutToHide, this, [this] { setDown(false); });
    // Non-blocking: the menu's own event handling picks the item, no nested loop runs here.
    _menu->popup(mapToGlobal(QPoint(0, 0)));
}
