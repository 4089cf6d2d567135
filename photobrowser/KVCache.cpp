// The thumbnail disk cache: data files named by hash, an index of keys, eviction oldest first.
#include "photobrowser/KVCache.h"

#include "platform/archives/ArchiveValue.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"
#include "platform/services/Logging.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Keeps files on disk together with an in-memory list that decides which goes first. Opening scans
// the folder, matches the files found with the index's keys, puts unlisted files at the front and
// evicts down to the limit. Storing drops the key's old entry, makes room, writes the file and
// appends a new entry; a timer then writes the index. Reading goes from key to hash to file
// without consulting the list, so a file whose key is unknown can still be found. Sizes come from
// the files, keys and their order from the index.
const QString kIndexName = QStringLiteral("cache_index");
constexpr qint64 kMaxIndexBytes = 16 * 1024 * 1024;

// Names the cache gives its folders and files, and the temporary names replaceFile() leaves
// behind when the process dies while replacing a file.
const QRegularExpression kFolderName(QStringLiteral("^[0-9a-f]{2}$"));
const QRegularExpression kDataName(QStringLiteral("^[0-9a-f]{64}$"));
// A data name plus the six characters QTemporaryFile puts in place of XXXXXX, which tells an
// interrupted write from a finished file.
const QRegularExpression kLeftoverDataName(QStringLiteral("^[0-9a-f]{64}\\.[A-Za-z0-9]{6}$"));
const QRegularExpression kLeftoverIndexName(QStringLiteral("^cache_index\\.[A-Za-z0-9]{6}$"));

// Replaces the file at `path` by `data` in one step: written beside it, then renamed over it,
// so that a process killed on the way leaves the old file or the new one. Not synced to disk:
// after a power loss the next opening takes whatever sizes the files then have.
bool replaceFile(const QString& path, const QByteArray& data, QString* error) {
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    // flush() empties Qt's write buffer before the rename; otherwise a full disk could show only
    // after the old file was replaced.
    if (!file.open() || file.write(data) != data.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false; // the temporary file is removed with `file`
    }
    file.setAutoRemove(false);
    return true;
}

// Gives the key of one index entry, or nothing when the name is absent, not a string, empty or
// longer than cacheData() accepts. An empty name has to go, because it marks an adopted file in
// _cacheIndex.
std::optional<QString> indexKey(const pf::ArchiveValue& value) {
    const auto* entry = value.get<pf::ArchiveValue::Dictionary>();
    if (!entry)
        return std::nullopt;
    const auto name = entry->find(QStringLiteral("name"));
    const QString* key = name != entry->end() ? name->second.get<QString>() : nullptr;
    if (!key || key->isEmpty() || key->size() > KVCache::kMaxKeyLength)
        return std::nullopt;
    return *key;
}

} // namespace

KVCache::KVCache(const QString& dirPath) : _dirPath(dirPath) {
    _indexWrite.setSingleShot(true);
    _indexWrite.setInterval(kIndexWriteDelayMs);
    _indexWrite.callOnTimeout([this] { writeIndex(); });
    if (!QDir().mkpath(_dirPath))
        pf::logMessage(QStringLiteral("Cache folder %1 cannot be created").arg(_dirPath));
    openIndex();
}

KVCache::~KVCache() {
    if (_indexWrite.isActive())
        writeIndex();
}

KVCache& KVCache::sharedCache() {
    static KVCache cache(defaultFolderPath());
    return cache;
}

QString KVCache::defaultFolderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString KVCache::fileNameForKey(const QString& key) {
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString KVCache::filePath(const QString& fileName) const {
    return _dirPath + u'/' + fileName.left(2) + u'/' + fileName;
}

std::map<QString, KVCache::FoundFile> KVCache::scanDataFiles(const QString& dirPath,
                                                             qint64 maxEntry) {
    std::map<QString, FoundFile> found;
    const QDir dir(dirPath);
    for (const QString& leftover : dir.entryList(QDir::Files | QDir::NoSymLinks))
        if (kLeftoverIndexName.match(leftover).hasMatch())
            QFile::remove(dir.filePath(leftover));
    for (const QString& folder :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!kFolderName.match(folder).hasMatch())
            continue;
        const QDir sub(dir.filePath(folder));
        for (const QFileInfo& file : sub.entryInfoList(QDir::Files | QDir::NoSymLinks)) {
            const QString name = file.fileName();
            // A hash in the wrong folder is left alone: filePath() would not look for it there, so
            // neither a lookup nor an eviction could reach it.
            const bool ours = kDataName.match(name).hasMatch() && name.startsWith(folder);
            if (kLeftoverDataName.match(name).hasMatch() || (ours && file.size() > maxEntry))
                QFile::remove(file.filePath());
            else if (ours)
                found[name] = {file.size(), file.lastModified()};
        }
    }
    return found;
}

void KVCache::openIndex() {
    const std::vector<QString> keys = readIndexKeys();
    std::map<QString, FoundFile> files = scanDataFiles(_dirPath, _maxSize / 4);

    // The last listing of a key is its newest store.
    std::vector<Entry> indexed;
    QSet<QString> seen;
    // Going backwards meets the newest listing of a key first: keys A, B, A give A, B here and B,
    // A after the reversal, which is oldest first again.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        const QString fileName = fileNameForKey(*key);
        const auto file = files.find(fileName);
        if (seen.contains(fileName) || file == files.end())
            continue;
        seen.insert(fileName);
        // The cast loses nothing, since the scan lists no file above a quarter of _maxSize
        // (2621440 bytes).
        indexed.push_back({*key, fileName, uint32_t(file->second.size)});
        files.erase(file);
    }
    std::reverse(indexed.begin(), indexed.end());
    // False when a listing was dropped as a duplicate or for want of its file; the index on disk
    // is then out of date.
    const bool listedAsFound =
        std::equal(indexed.begin(), indexed.end(), keys.begin(), keys.end(),
                   [](const Entry& entry, const QString& key) { return entry.name == key; });

    // Adopted files must be added before the indexed ones, because eviction starts at the front.
    adopt(files);
    _cacheIndex.insert(_cacheIndex.end(), indexed.begin(), indexed.end());
    const bool evicted = evictOverLimit();
    if (!listedAsFound || !files.empty() || evicted)
        writeIndex();
}

void KVCache::adopt(const std::map<QString, FoundFile>& files) {
    std::vector<std::pair<QString, FoundFile>> adopted(files.begin(), files.end());
    std::stable_sort(adopted.begin(), adopted.end(), [](const auto& a, const auto& b) {
        return a.second.modified < b.second.modified;
    });
    // A key cannot be had back from its hash, so the name stays empty until cacheData() stores
    // that key again.
    for (const auto& [fileName, file] : adopted)
        _cacheIndex.push_back({QString(), fileName, uint32_t(file.size)});
}

bool KVCache::evictOverLimit() {
    // Summed in 64 bits because the files found may exceed any limit; _currentSize is set only
    // after the total has come down to _maxSize.
    uint64_t total = 0;
    for (const Entry& entry : _cacheIndex)
        total += entry.size;
    const size_t count = _cacheIndex.size();
    // front() is valid here: an empty list has a total of 0, which ends the loop.
    while (total > _maxSize) {
        total -= _cacheIndex.front().size;
        QFile::remove(filePath(_cacheIndex.front().fileName));
        _cacheIndex.erase(_cacheIndex.begin());
    }
    _currentSize = uint32_t(total);
    return _cacheIndex.size() != count;
}

// A missing, oversized or damaged index gives an empty list, and openIndex() then adopts the files
// instead. A single bad entry is skipped without losing the others.
std::vector<QString> KVCache::readIndexKeys() const {
    QFile file(QDir(_dirPath).filePath(kIndexName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > kMaxIndexBytes) {
        pf::logMessage(QStringLiteral("Cache index %1 is too large").arg(file.fileName()));
        return {};
    }
    const pf::Result<pf::ArchiveValue> root =
        pf::SequentialUnarchiver::unarchiveRootValue(file.readAll());
    const auto* entries = root ? root->get<pf::ArchiveValue::Array>() : nullptr;
    if (!entries) {
        pf::logMessage(
            QStringLiteral("Cache index %1 is damaged: %2")
                .arg(file.fileName(), root ? QStringLiteral("not an array") : root.error()));
        return {};
    }
    std::vector<QString> keys;
    for (const pf::ArchiveValue& value : *entries)
        if (std::optional<QString> key = indexKey(value))
            keys.push_back(std::move(*key));
    return keys;
}

// A running timer is not restarted, so the write comes 500 ms after the first change of a burst
// and a steady stream of stores cannot keep putting it off.
void KVCache::indexChanged() {
    if (!_indexWrite.isActive())
        _indexWrite.start();
}

bool KVCache::writeIndex() {
    _indexWrite.stop();
    pf::ArchiveValue::Array entries;
    for (const Entry& entry : _cacheIndex) {
        if (entry.name.isEmpty())
            continue; // an adopted file: found again by the next scan
        pf::ArchiveValue::Dictionary listed;
        listed.emplace(QStringLiteral("name"), entry.name);
        listed.emplace(QStringLiteral("size"), entry.size);
        entries.emplace_back(std::move(listed));
    }
    const QString path = QDir(_dirPath).filePath(kIndexName);
    QString error;
    if (replaceFile(path, pf::SequentialArchiver::archivedDataWithRootValue(entries), &error))
        return true;
    pf::logMessage(QStringLiteral("Cache index %1 not written: %2").arg(path, error));
    return false;
}

// Pass false for `deleteFile` when the file is about to be replaced. The erase invalidates
// `entry`, so its size and file name are used before it.
void KVCache::removeEntry(std::vector<Entry>::iterator entry, bool deleteFile) {
    _currentSize -= entry->size;
    if (deleteFile)
        QFile::remove(filePath(entry->fileName));
    _cacheIndex.erase(entry);
    indexChanged();
}

// With 10000000 of 10485760 bytes in use, 400000 more fit and nothing goes. 500000 more do not, so
// entries go until at most 8485760 bytes remain, room for four such stores.
void KVCache::checkSizeAndEmptyCache(uint32_t size) {
    if (uint64_t(_currentSize) + size <= _maxSize)
        return;
    while (!_cacheIndex.empty() && uint64_t(_currentSize) + 4 * uint64_t(size) > _maxSize)
        removeEntry(_cacheIndex.begin(), true);
}

bool KVCache::cacheData(const QByteArray& data, const QString& key) {
    // This limit also keeps four times the size within _maxSize, so checkSizeAndEmptyCache() can
    // reach its goal.
    if (data.size() > _maxSize / 4) {
        pf::logMessage(QStringLiteral("Cache entry of %1 bytes refused: larger than a quarter of "
                                      "the cache")
                           .arg(data.size()));
        return false;
    }
    if (key.isEmpty() || key.size() > kMaxKeyLength) {
        pf::logMessage(
            QStringLiteral("Cache entry refused: a key of %1 characters").arg(key.size()));
        return false;
    }
    const QString fileName = fileNameForKey(key);
    // Matched by file name and not by key, because an adopted entry has no key.
    const auto previous =
        std::find_if(_cacheIndex.begin(), _cacheIndex.end(),
                     [&](const Entry& entry) { return entry.fileName == fileName; });
    const bool replacing = previous != _cacheIndex.end();
    // The old entry goes before room is made, so that its bytes do not count against the new data.
    if (replacing)
        removeEntry(previous, false); // its file is replaced below
    checkSizeAndEmptyCache(uint32_t(data.size()));

    const QString path = filePath(fileName);
    QDir().mkpath(QFileInfo(path).path());
    QString error;
    // After a failure the old file is still in place, and cachedDataForPath() would go on
    // returning it although no entry counts its bytes; hence the removal when an entry was being
    // replaced.
    if (!replaceFile(path, data, &error)) {
        pf::logMessage(QStringLiteral("Cache file %1 not written: %2").arg(path, error));
        if (replacing)
            QFile::remove(path); // the index no longer lists it
        indexChanged();
        return false;
    }
    _cacheIndex.push_back({key, fileName, uint32_t(data.size())});
    _currentSize += uint32_t(data.size());
    indexChanged();
    return true;
}

// Reading does not move an entry in the list, so eviction follows the order of storing, not of
// use.
std::optional<QByteArray> KVCache::cachedDataForPath(const QString& key) const {
    const QFileInfo info(filePath(fileNameForKey(key)));
    if (!info.exists() || info.isSymLink() || !info.isFile() || info.size() > _maxSize / 4)
        return std::nullopt;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
