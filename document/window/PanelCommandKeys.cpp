// Command keys from the program's panels to the front document.
#include "document/window/PanelCommandKeys.h"

#include "document/MyDocument.h"
#include "document/files/ImportProgress.h"

#include "platform/commands/CommandRouter.h"
#include "platform/document/DocumentController.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

#include <utility>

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
    if (event->type() != QEvent::KeyPress)
        return false;
    if (keptDuringImport(watched, *static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (!isPanel(watched))
        return false;
    auto* front = dynamic_cast<MyDocument*>(_front.frontDocument());
    if (!front || !front->commandRouter().sendActionOfKey(*static_cast<QKeyEvent*>(event)))
        return false;
    event->accept();
    return true;
}

namespace {

// The "Importing..." dialog while it blocks the windows; nullptr otherwise.
QWidget* importDialog() {
    QWidget* dialog = QApplication::activeModalWidget();
    return dialog && dialog->objectName() == QLatin1String(ImportProgress::DialogName) ? dialog
                                                                                       : nullptr;
}

} // namespace

// The dialog's own keys (Escape cancels) are no command's; a key the drawing's window would
// take for one of its own commands is left to the dialog, which ignores it.
bool PanelCommandKeys::keptDuringImport(const QObject* watched, const QKeyEvent& key) {
    QWidget* dialog = importDialog();
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!dialog || !widget || widget->window() != dialog || key.isAutoRepeat())
        return false;
    auto* front = dynamic_cast<MyDocument*>(_front.frontDocument());
    const QByteArray action = front ? front->commandRouter().actionOfKey(key) : QByteArray();
    if (action.isEmpty() || !_documents.respondsToAction(action))
        return false;
    _keptActions.push_back(action);
    runKeptCommandsAfter(*dialog);
    return true;
}

void PanelCommandKeys::runKeptCommandsAfter(QWidget& dialog) {
    connect(&dialog, &QObject::destroyed, this, &PanelCommandKeys::runKeptCommands,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

// An import runs its steps one after another, each behind a dialog of its own: the commands
// wait for the last.
void PanelCommandKeys::runKeptCommands() {
    if (QWidget* dialog = importDialog()) {
        runKeptCommandsAfter(*dialog);
        return;
    }
    const std::vector<QByteArray> actions = std::exchange(_keptActions, {});
    for (const QByteArray& action : actions)
        _documents.performAction(pf::UserInterfaceItem(action));
}

} // namespace pw
