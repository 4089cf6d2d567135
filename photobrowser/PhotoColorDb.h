// The average colour of each photo's thumbnail, kept across runs.
#pragma once

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <map>
#include <mutex>

// Photo id -> average colour (red, green, blue in 0..1), keyed by the id's longLongValue so that
// an id without leading digits shares key 0. Used from the main thread and the download
// manager's thread: every call holds the lock. Saved (whole, atomically) to "photoColorDb.cdb"
// at every 11th change, and at quit and when destroyed when anything changed since.
class PhotoColorDb {
public:
    static constexpr int kChangesBetweenSaves = 10;

    // An index in memory only.
    PhotoColorDb();
    // The index of "photoColorDb.cdb" in `folderPath` (created when missing). A missing or
    // damaged file (logged) starts from the seed at `seedPath`, and a missing seed from nothing;
    // a seed read for want of a file is written there at once.
    explicit PhotoColorDb(const QString& folderPath, const QString& seedPath = {});
    ~PhotoColorDb();
    PhotoColorDb(const PhotoColorDb&) = delete;
    PhotoColorDb& operator=(const PhotoColorDb&) = delete;

    // The instance created last and still alive, or nullptr.
    static PhotoColorDb* sharedPhotoDb();
    // The folder of the user's index: the library's application-data location.
    static QString defaultFolderPath();

    // True, with the colour in the outputs, when the photo has one.
    bool getPhoto(const QString& photoId, float* red, float* green, float* blue) const;
    void setPhoto(const QString& photoId, float red, float green, float blue);

private:
    struct Color {
        float red = 0, green = 0, blue = 0;
    };
    using Dictionary = std::map<int64_t, Color>;

    void becomeShared();
    // Saves when anything changed since the last save: at quit and when destroyed.
    void saveUnsavedChanges();
    // Writes the whole dictionary to _filePath; called with _lock held.
    void saveDatabase() const;
    static bool readDatabase(const QString& path, Dictionary& dictionary);

    Dictionary _dictionary;   // guarded by _lock
    mutable std::mutex _lock; // guards _dictionary and _databaseChanges
    QString _filePath;        // empty for an index in memory only
    int _databaseChanges = 0; // changes since the last save
    QMetaObject::Connection _quitConnection;
};
