// libFuzzer target: the photo browser's thumbnail cache opened on a folder whose index holds
// arbitrary bytes, beside the data files of two keys and a file of ours the index may not list.
// Opening must end without a crash, keep the cache within its limit and every key's data whole,
// and leave an index that opens again to the same entries.
#include "photobrowser/KVCache.h"

#include "tests/fuzz/FuzzApplication.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort(); // the fuzzer's own folder must take the input
}

// Where the cache keeps the data of `key`.
QString dataPath(const QString& folder, const QString& key) {
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
    return folder + u'/' + name.left(2) + u'/' + name;
}

const QString kKeys[] = {QStringLiteral("http://127.0.0.1/a.jpg"),
                         QStringLiteral("http://127.0.0.1/b.jpg"),
                         QStringLiteral("http://127.0.0.1/unlisted.jpg")};

QByteArray dataOf(const QString& key) {
    return key.toUtf8().repeated(3);
}

// A key's data is either gone or whole.
void checkEntries(const KVCache& cache) {
    if (cache.currentSize() > KVCache::kMaxSize)
        std::abort();
    for (const QString& key : kKeys)
        if (const std::optional<QByteArray> data = cache.cachedDataForPath(key))
            if (*data != dataOf(key))
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("cache"));
    QDir(folder).removeRecursively();
    for (const QString& key : kKeys)
        write(dataPath(folder, key), dataOf(key));
    write(folder + QStringLiteral("/cache_index"),
          QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    std::optional<QByteArray> kept[std::size(kKeys)];
    {
        KVCache cache(folder);
        checkEntries(cache);
        const QString stored = QStringLiteral("http://127.0.0.1/stored.jpg");
        if (!cache.cacheData(QByteArrayLiteral("stored"), stored) ||
            cache.cachedDataForPath(stored) != QByteArrayLiteral("stored"))
            std::abort();
        if (!cache.cacheData(dataOf(kKeys[0]), kKeys[0]))
            std::abort();
        for (size_t i = 0; i < std::size(kKeys); ++i)
            kept[i] = cache.cachedDataForPath(kKeys[i]);
    } // the index is written as the cache closes
    const KVCache reopened(folder);
    checkEntries(reopened);
    for (size_t i = 0; i < std::size(kKeys); ++i)
        if (reopened.cachedDataForPath(kKeys[i]) != kept[i])
            std::abort();
    return 0;
}
