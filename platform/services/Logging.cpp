// The program's log: one Qt logging category.
#include "platform/services/Logging.h"

#include <QLoggingCategory>

namespace pf {

namespace {
Q_LOGGING_CATEGORY(plotwrightLog, "plotwright")
}

void logMessage(const QString& message) {
    qCInfo(plotwrightLog).noquote() << message;
}

} // namespace pf
