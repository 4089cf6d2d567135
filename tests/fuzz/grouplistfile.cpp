// libFuzzer target: arbitrary bytes as a group's photo list stored by the photo browser
// ("<group id>.pdb"). Reading must end without a crash, keep only complete photos and no more
// than a group holds, and what it keeps must be written and read back unchanged.
#include "photobrowser/GroupDownloader.h"
#include "photobrowser/GroupListFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("group.pdb"));
    static const QString again = folder.filePath(QStringLiteral("again.pdb"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort(); // the fuzzer's own folder must take the input
    }
    const auto list = pw::readGroupList(path);
    if (!list)
        return 0;
    if (list->size() > size_t(GroupDownloader::kMaxPhotos))
        std::abort();
    for (const pw::PhotoDictionary& photo : *list)
        if (pw::checkedPhotoDictionary(photo) != photo)
            std::abort();
    if (!pw::writeGroupList(again, *list) || pw::readGroupList(again) != list)
        std::abort();
    return 0;
}
