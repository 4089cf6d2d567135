// The one boundary where calls from Qt enter the program's own code: log, roll back, tell.
#include "platform/services/QtEntryGuard.h"

#include "platform/services/Localization.h"
#include "platform/services/Logging.h"
#include "platform/services/UndoManager.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <new>
#include <utility>

namespace pf {

namespace {

void showWarningDialog(const QString& message, const QString& detail) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return; // no widgets to show it with: the log has it
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), message,
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setInformativeText(detail);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not exec(): a nested event loop inside a failing entry would re-enter what just failed.
    box->open();
}

FailureReporter& installedReporter() {
    static FailureReporter reporter;
    return reporter;
}

// What the user reads about the exception in flight.
QString currentFailureDetail() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return localizedString("There is not enough memory.");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return localizedString("An unexpected error occurred.");
    }
}

// Rolls back what the failed call left open; a rollback that fails too is only logged.
void cancelOpenGroups(const QString& entry, UndoManager* undoManager) {
    if (!undoManager)
        return;
    try {
        undoManager->cancelOpenGroups();
    } catch (...) {
        logMessage(
            QStringLiteral("%1: rolling back failed too: %2").arg(entry, currentFailureDetail()));
    }
}

} // namespace

FailureReporter setFailureReporter(FailureReporter reporter) {
    return std::exchange(installedReporter(), std::move(reporter));
}

bool guardQtEntry(const QString& entry, UndoManager* undoManager,
                  const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        const QString detail = currentFailureDetail();
        logMessage(QStringLiteral("%1 failed: %2").arg(entry, detail));
        cancelOpenGroups(entry, undoManager);
        const QString message = localizedString("“%1” could not be completed.").arg(entry);
        try {
            const FailureReporter& reporter = installedReporter();
            reporter ? reporter(message, detail) : showWarningDialog(message, detail);
        } catch (...) {
            logMessage(QStringLiteral("%1: the failure could not be shown").arg(entry));
        }
        return false;
    }
}

} // namespace pf
