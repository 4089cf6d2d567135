// Writing a whole file in one step: the old file stays until the new one is complete.
#pragma once

#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QFileDevice;

namespace pf {

// Writes `bytes` to a sibling temporary file, flushes it to disk and renames it over `path`. On
// failure the file at `path` is left as it was and the message says why.
Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes);

// The same for a file written by `write` as it is made, so that a large one is never held in
// memory whole: `write` puts the contents into the sibling file it is given (writes into it are
// buffered). When `write` fails, or the file cannot be opened (then `write` is not called) or
// completed, the file at `path` is left as it was, the sibling is removed and the message is
// `write`'s or the system's.
Result<void> writeFileAtomically(const QString& path,
                                 const std::function<Result<void>(QFileDevice& file)>& write);

} // namespace pf
