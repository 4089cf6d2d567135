// The shared font and colour panels.
#include "platform/services/FontAndColorPanels.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPointer>

namespace pf {

namespace {

// Keeps one font panel and one colour panel for the whole process, each in a function-local
// QPointer. Closing a panel only hides it, but if the dialog is destroyed the QPointer turns null
// and the next request makes a new one. A parent counts only on creation.
template <class Panel>
Panel& orderFront(QPointer<Panel>& shared, QWidget* parent) {
    if (!shared) {
        shared = new Panel(parent);
        shared->setAttribute(Qt::WA_DeleteOnClose, false);
        shared->setOption(Panel::NoButtons, true);
    }
    shared->show();
    shared->raise();
    return *shared;
}

QPointer<QFontDialog>& fontPanel() {
    static QPointer<QFontDialog> shared;
    return shared;
}

} // namespace

QFontDialog& orderFrontFontPanel(QWidget* parent) {
    return orderFront(fontPanel(), parent);
}

QFontDialog* sharedFontPanel() {
    return fontPanel();
}

QColorDialog& orderFrontColorPanel(QWidget* parent) {
    static QPointer<QColorDialog> shared;
    return orderFront(shared, parent);
}

} // namespace pf
