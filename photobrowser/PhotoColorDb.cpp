// The photo colour index and its file.
#include "photobrowser/PhotoColorDb.h"

#include "photobrowser/StringAdditions.h"
#include "platform/archives/ArchiveValue.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"
#include "platform/services/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <atomic>
#include <cmath>

namespace {

// Holds colours by numeric photo id in a map guarded by a mutex, and writes the map whole to one
// archive file. Construction reads that file, or the seed when it is missing or unreadable, and
// then makes the instance the shared one. setPhoto() counts changes under the lock and saves once
// the count passes its limit; quitting and destruction save what is left. An index in memory only
// counts changes as well, but its saves return early for want of a path.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
const QString kFileName = QStringLiteral("photoColorDb.cdb");

std::atomic<PhotoColorDb*> sharedInstance{nullptr};

// Gives nothing unless the component is a finite number from 0 to 1; readDatabase() then drops the
// whole colour.
std::optional<float> component(const pf::ArchiveValue::Dictionary& color, const char* name) {
    const auto found = color.find(QLatin1String(name));
    if (found == color.end())
        return std::nullopt;
    const std::optional<double> value = found->second.number();
    if (!value || !std::isfinite(*value) || *value < 0.0 || *value > 1.0)
        return std::nullopt;
    return float(*value);
}

// The number must print back as the same text: "7" is a key, "007" is not. Two texts in a file
// therefore cannot land on one key.
std::optional<int64_t> exactKey(const QString& text) {
    bool isNumber = false;
    const qlonglong key = text.toLongLong(&isNumber);
    if (!isNumber || QString::number(key) != text)
        return std::nullopt;
    return key;
}

} // namespace

PhotoColorDb::PhotoColorDb() {
    becomeShared();
}

PhotoColorDb::PhotoColorDb(const QString& folderPath, const QString& seedPath) {
    if (!QDir().mkpath(folderPath))
        pf::logMessage(QStringLiteral("Colour index folder %1 cannot be created").arg(folderPath));
    _filePath = QDir(folderPath).filePath(kFileName);
    if (!QFile::exists(_filePath)) {
        if (!seedPath.isEmpty() && readDatabase(seedPath, _dictionary)) {
            const std::lock_guard guard(_lock);
            saveDatabase();
        }
    } else if (!readDatabase(_filePath, _dictionary) && !seedPath.isEmpty()) {
        // The seed replaces the damaged content in memory only; the file stays as it is until a
        // later change leads to a save.
        readDatabase(seedPath, _dictionary);
    }
    if (QCoreApplication* application = QCoreApplication::instance())
        _quitConnection = QObject::connect(application, &QCoreApplication::aboutToQuit,
                                           [this] { saveUnsavedChanges(); });
    // Published last, so that another thread calling sharedPhotoDb() does not get an index that is
    // still loading.
    becomeShared();
}

PhotoColorDb::~PhotoColorDb() {
    // The quit handler captured `this`, so it must be gone before the object is.
    QObject::disconnect(_quitConnection);
    PhotoColorDb* self = this;
    // Clears the pointer only if it still names this instance, so a newer one stays shared. An
    // older one still alive does not become shared again.
    sharedInstance.compare_exchange_strong(self, nullptr);
    saveUnsavedChanges();
}

PhotoColorDb* PhotoColorDb::sharedPhotoDb() {
    return sharedInstance.load();
}

QString PhotoColorDb::defaultFolderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void PhotoColorDb::becomeShared() {
    sharedInstance.store(this);
}

bool PhotoColorDb::getPhoto(const QString& photoId, float* red, float* green, float* blue) const {
    const int64_t key = longLongValue(photoId);
    const std::lock_guard guard(_lock);
    const auto found = _dictionary.find(key);
    if (found == _dictionary.end())
        return false;
    *red = found->second.red;
    *green = found->second.green;
    *blue = found->second.blue;
    return true;
}

void PhotoColorDb::setPhoto(const QString& photoId, float red, float green, float blue) {
    const int64_t key = longLongValue(photoId);
    const std::lock_guard guard(_lock);
    _dictionary[key] = {red, green, blue};
    // Counted before the test: with a limit of 10, the 11th call saves and the count restarts at
    // 0. Setting the same colour again counts too.
    if (++_databaseChanges > kChangesBetweenSaves) {
        _databaseChanges = 0;
        // The lock is already held and std::mutex is not recursive, so calling
        // saveUnsavedChanges() here would deadlock.
        saveDatabase();
    }
}

void PhotoColorDb::saveUnsavedChanges() {
    const std::lock_guard guard(_lock);
    if (_databaseChanges == 0)
        return;
    _databaseChanges = 0;
    saveDatabase();
}

void PhotoColorDb::saveDatabase() const {
    if (_filePath.isEmpty())
        return;
    pf::ArchiveValue::Dictionary root;
    for (const auto& [key, color] : _dictionary)
        root.emplace(QString::number(key),
                     pf::ArchiveValue::Dictionary{{QStringLiteral("red"), color.red},
                                                  {QStringLiteral("green"), color.green},
                                                  {QStringLiteral("blue"), color.blue}});
    // QSaveFile writes beside the target and replaces it only in commit(), which is not reached
    // when opening or writing fails; the previous file then stays.
    QSaveFile file(_filePath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(pf::SequentialArchiver::archivedDataWithRootValue(root)) < 0 || !file.commit())
        pf::logMessage(
            QStringLiteral("Colour index %1 not saved: %2").arg(_filePath, file.errorString()));
}

bool PhotoColorDb::readDatabase(const QString& path, Dictionary& dictionary) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > kMaxFileBytes) {
        pf::logMessage(QStringLiteral("Colour index %1 is too large").arg(path));
        return false;
    }
    const pf::Result<pf::ArchiveValue> root =
        pf::SequentialUnarchiver::unarchiveRootValue(file.readAll());
    const auto* entries = root ? root->get<pf::ArchiveValue::Dictionary>() : nullptr;
    if (!entries) {
        pf::logMessage(QStringLiteral("Colour index %1 is damaged: %2")
                           .arg(path, root ? QStringLiteral("not a dictionary") : root.error()));
        return false;
    }
    // Filled apart and moved out at the end, so a failed read leaves the caller's dictionary
    // unchanged.
    Dictionary read;
    int dropped = 0;
    for (const auto& [text, value] : *entries) {
        const std::optional<int64_t> key = exactKey(text);
        const auto* color = value.get<pf::ArchiveValue::Dictionary>();
        const auto red = color ? component(*color, "red") : std::nullopt;
        const auto green = color ? component(*color, "green") : std::nullopt;
        const auto blue = color ? component(*color, "blue") : std::nullopt;
        if (key && red && green && blue)
            read[*key] = {*red, *green, *blue};
        else
            ++dropped;
    }
    if (dropped > 0)
        pf::logMessage(
            QStringLiteral("Colour index %1: %2 damaged entries dropped").arg(path).arg(dropped));
    dictionary = std::move(read);
    return true;
}
