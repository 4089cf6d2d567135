// The program's log: a Qt logging category for messages and one, off by default, for details.
#include "platform/services/Logging.h"

#include <QLoggingCategory>

namespace pf {

namespace {
Q_LOGGING_CATEGORY(plotwrightLog, "plotwright")
Q_LOGGING_CATEGORY(plotwrightDebugLog, "plotwright.details", QtInfoMsg)
} // namespace

void logMessage(const QString& message) {
    qCInfo(plotwrightLog).noquote() << message;
}

void logDebug(const QString& message) {
    qCDebug(plotwrightDebugLog).noquote() << message;
}

bool isDebugLogEnabled() {
    return plotwrightDebugLog().isDebugEnabled();
}

} // namespace pf
