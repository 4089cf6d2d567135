// The browser's disk cache of thumbnails: files under a size limit, oldest evicted first.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <QDateTime>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Data stored by key in one folder (the library's cache location), at most kMaxSize bytes in
// all. The data of a key is the file <folder>/<h0h1>/<h>, h being the lower-case hexadecimal
// SHA-256 of the key's UTF-8 bytes, so no key reaches outside the folder. The index
// "cache_index" lists the keys in the order they were stored, with their sizes; it is replaced
// atomically half a second after a change (so that a burst of stores writes it once) and when
// the cache is destroyed. Opening checks it against the files, so that a process killed at any
// point leaves a consistent cache: entries whose file is gone are dropped, sizes are taken
// from the files, and files of ours that it does not list are adopted, oldest first, to be
// evicted first (still readable by their key, which the file name is derived from). Only ever
// deletes its own data files. Main thread only.
class KVCache {
public:
    static constexpr uint32_t kMaxSize = 0xa00000; // 10 MiB
    // Longest key stored; longer ones are refused.
    static constexpr qsizetype kMaxKeyLength = 1024;
    static constexpr int kIndexWriteDelayMs = 500;

    explicit KVCache(const QString& dirPath);
    ~KVCache();
    KVCache(const KVCache&) = delete;
    KVCache& operator=(const KVCache&) = delete;

    // The process-wide cache in defaultFolderPath(), opened on first use.
    static KVCache& sharedCache();
    // The library's cache location.
    static QString defaultFolderPath();

    // Makes room for `size` more bytes: when they would pass kMaxSize, the oldest entries go
    // until four times `size` fits, so that the next few stores need no eviction.
    void checkSizeAndEmptyCache(uint32_t size);
    // Stores `data` under `key`, replacing an entry of the same key (which then counts as the
    // newest). Refused (false, logged) for data over a quarter of kMaxSize, a key over
    // kMaxKeyLength, or a file that cannot be written.
    bool cacheData(const QByteArray& data, const QString& key);
    // The data stored under `key`, or nothing.
    std::optional<QByteArray> cachedDataForPath(const QString& key) const;

    // Bytes of all entries; never above kMaxSize.
    uint32_t currentSize() const { return _currentSize; }

private:
    struct Entry {
        QString name;     // the key; empty for an adopted file, whose key is unknown
        QString fileName; // hexadecimal SHA-256 of the key
        uint32_t size = 0;
    };

    // A data file found in the folder.
    struct FoundFile {
        qint64 size = 0;
        QDateTime modified;
    };

    static QString fileNameForKey(const QString& key);
    QString filePath(const QString& fileName) const;
    // Every data file of ours in the folder, by file name. Leftovers of interrupted
    // replacements and files larger than any entry the cache stores are removed on the way.
    static std::map<QString, FoundFile> scanDataFiles(const QString& dirPath, qint64 maxEntry);
    void openIndex();
    // Appends files the index does not list, oldest first.
    void adopt(const std::map<QString, FoundFile>& files);
    // Evicts oldest entries while the sizes found pass the limit; true when any went.
    bool evictOverLimit();
    std::vector<QString> readIndexKeys() const;
    void indexChanged();
    bool writeIndex();
    void removeEntry(std::vector<Entry>::iterator entry, bool deleteFile);

    QString _dirPath;
    uint32_t _maxSize = kMaxSize;
    uint32_t _currentSize = 0;      // sum of the sizes of _cacheIndex
    std::vector<Entry> _cacheIndex; // oldest first
    QTimer _indexWrite;             // running while the index file lags behind _cacheIndex
};
