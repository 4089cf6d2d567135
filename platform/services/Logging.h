// The one call through which the program reports to its log.
#pragma once

#include <QString>

namespace pf {

// Writes one line to the program's log (Qt's message handler, category "plotwright"): for
// faults the user did not cause and cannot see otherwise. Never throws.
void logMessage(const QString& message);

} // namespace pf
