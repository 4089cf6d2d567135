// The alert sheet's wait.
#include "platform/utilities/AlertSheet.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>

namespace pf {

// Blocks the caller in a local event loop until the alert finishes or is destroyed.
int runSheetModalForWindow(QMessageBox& alert, QWidget* window) {
    // Reparenting resets window flags unless they are passed along.
    if (window && alert.parentWidget() != window)
        alert.setParent(window, alert.windowFlags() | Qt::Sheet);
    alert.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QPointer<QMessageBox> guard(&alert);
    QEventLoop loop;
    QObject::connect(&alert, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(&alert, &QObject::destroyed, &loop, &QEventLoop::quit);
    alert.open();
    // A quit sent before exec() is lost, so waiting on an alert already closed would never end.
    if (alert.isVisible())
        loop.exec(QEventLoop::DialogExec);
    return guard ? guard->result() : int(QDialog::Rejected);
}

} // namespace pf
