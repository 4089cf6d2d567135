// Writing a whole file in one step: the old file stays until the new one is complete.
#pragma once

#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

namespace pf {

// Writes `bytes` to a sibling temporary file, flushes it to disk and renames it over `path`. On
// failure the file at `path` is left as it was and the message says why.
Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace pf
