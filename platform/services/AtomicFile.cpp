// Atomic file writing through QSaveFile, which writes a sibling, syncs it and renames it.
#include "platform/services/AtomicFile.h"

#include <QSaveFile>

namespace pf {

Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    return writeFileAtomically(path, [&bytes](QFileDevice& file) -> Result<void> {
        if (file.write(bytes) != bytes.size())
            return Failure{file.errorString()};
        return {};
    });
}

Result<void> writeFileAtomically(const QString& path,
                                 const std::function<Result<void>(QFileDevice& file)>& write) {
    QSaveFile file(path);
    // Writing into the folder of `path` is what makes the rename atomic; a folder that allows
    // no sibling file fails rather than falling back to writing in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return Failure{file.errorString()};
    // Unless committed, the sibling is removed as `file` goes, whatever ends the writing.
    if (Result<void> written = write(file); !written)
        return written;
    if (!file.commit())
        return Failure{file.errorString()};
    return {};
}

} // namespace pf
