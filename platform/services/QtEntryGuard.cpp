// The guard for code entered from Qt.
#include "platform/services/QtEntryGuard.h"

#include "platform/services/Localization.h"
#include "platform/services/Logging.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace pw {

namespace {

void showFailure(const QString& message) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, pf::localizedString("Error"),
                                pf::localizedString("The command could not be completed."));
    box->setInformativeText(message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not exec(): a nested event loop inside a failing entry would re-enter what just failed.
    box->open();
}

std::function<void(const QString&)>& failureHandler() {
    static std::function<void(const QString&)> handler = showFailure;
    return handler;
}

} // namespace

bool runGuarded(const QString& where, const std::function<void()>& body) {
    QString message;
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = pf::localizedString("An unexpected error occurred.");
    }
    pf::logMessage(where + ": " + message);
    try {
        failureHandler()(message);
    } catch (...) {
        pf::logMessage(where + ": the failure handler failed");
    }
    return false;
}

void setGuardFailureHandler(std::function<void(const QString& message)> handler) {
    failureHandler() = handler ? std::move(handler) : showFailure;
}

} // namespace pw
