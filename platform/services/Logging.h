// The one call through which the program reports to its log.
#pragma once

#include <QString>

namespace pf {

// Writes one line to the program's log (Qt's message handler, category "plotwright"): for
// faults the user did not cause and cannot see otherwise. Never throws.
void logMessage(const QString& message);

// Writes one line at the debug level of the category "plotwright.details", off unless
// QT_LOGGING_RULES enables it ("plotwright.details.debug=true"): for the details of damaged
// input, which can come by the thousand. Never throws.
void logDebug(const QString& message);

// True when debug lines are written.
bool isDebugLogEnabled();

} // namespace pf
