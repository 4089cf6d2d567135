// Command keys from the program's panels to the front document.
#include "document/window/PanelCommandKeys.h"

#include "document/MyDocument.h"

#include "platform/commands/CommandRouter.h"
#include "platform/document/DocumentController.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace pw {

void PanelCommandKeys::install(pf::DocumentController& documents) {
    static PanelCommandKeys* installed = nullptr;
    if (!installed)
        installed = new PanelCommandKeys(documents);
}

PanelCommandKeys::PanelCommandKeys(pf::DocumentController& documents)
    : QObject(qApp), _documents(documents), _front(documents) {
    qApp->installEventFilter(this);
}

// A tool window, or a dialog that leaves the drawing usable: never a document's window, nor a
// dialog that blocks it.
bool PanelCommandKeys::isPanel(const QObject* object) const {
    const auto* window = qobject_cast<const QWidget*>(object);
    if (!window || !window->isWindow() || QApplication::activeModalWidget())
        return false;
    for (const std::unique_ptr<pf::Document>& document : _documents.documents())
        if (document->window() == window)
            return false;
    const auto* dialog = qobject_cast<const QDialog*>(window);
    return window->windowType() == Qt::Tool || (dialog && !dialog->isModal());
}

// Key events travel from the focused control up to the window while no one takes them: one
// that reaches the panel's window is no control's.
bool PanelCommandKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !isPanel(watched))
        return false;
    auto* front = dynamic_cast<MyDocument*>(_front.frontDocument());
    if (!front || !front->commandRouter().sendActionOfKey(*static_cast<QKeyEvent*>(event)))
        return false;
    event->accept();
    return true;
}

} // namespace pw
