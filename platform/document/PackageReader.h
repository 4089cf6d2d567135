// Reading a document package (a folder) from disk, treating it as hostile input.
#pragma once

#include "platform/document/FileWrapper.h"
#include "platform/document/PackageFormat.h"
#include "platform/services/Result.h"

#include <QString>

namespace pf {

// Reads the entries `format` names from the folder at `path`, and nothing else. Entries that
// are absent are simply missing from the result (the caller decides which it needs). Neither the
// folder nor anything inside it is reached through a symbolic link; every entry must be a
// regular file no larger than its bound. A symlink, a FIFO or device, a folder where a file
// belongs (or a file where a folder belongs) and an oversized entry make the whole read fail
// with a message naming the entry; an entry the format marks derived is left out instead (and
// logged). Opening never blocks on a FIFO.
Result<FileWrapper> readPackage(const QString& path, const PackageFormat& format);

// Reads one regular file under the same rules (no symlink, no FIFO, at most maxSize bytes).
// The contents, or a localised message.
Result<QByteArray> readRegularFile(const QString& path, qint64 maxSize);

// Reads a file the user chose (to open or import) under the same rules, except that a symbolic
// link is followed to the file it names: links are refused only inside packages.
Result<QByteArray> readChosenFile(const QString& path, qint64 maxSize);

} // namespace pf
