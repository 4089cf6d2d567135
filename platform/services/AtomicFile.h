// Writing a whole file in one step: the old file stays until the new one is complete.
#pragma once

#include <QByteArray>
#include <QString>

namespace pf {

// Writes `bytes` to a sibling temporary file, flushes it to disk and renames it over `path`. On
// failure the file at `path` is left as it was and `error` (when given) says why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace pf
