// Atomic file writing through QSaveFile, which writes a sibling, syncs it and renames it.
#include "platform/services/AtomicFile.h"

#include <QSaveFile>

namespace pf {

Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Writing into the folder of `path` is what makes the rename atomic; a folder that allows
    // no sibling file fails rather than falling back to writing in place.
    file.setDirectWriteFallback(false);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.commit();
    if (!written)
        return Failure{file.errorString()};
    return {};
}

} // namespace pf
