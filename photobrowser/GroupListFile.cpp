// Reading and writing the stored group lists.
#include "photobrowser/GroupListFile.h"

#include "photobrowser/GroupDownloader.h"
#include "photobrowser/StringPropertyList.h"
#include "platform/archives/ArchiveValue.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"
#include "platform/services/Logging.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace pw {

namespace {

// Turns photo lists into files and back. Reading goes from a size check through the unarchiver to
// a check of each entry, so a bad entry costs one photo while a bad root costs the whole list.
// Writing builds all the bytes in memory first, as an archive or as XML, and both forms share one
// save step.
bool saveAtomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a short write
    // or a full disk leaves the previous list as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    pf::logMessage(QStringLiteral("Photo list %1 not saved: %2").arg(path, file.errorString()));
    return false;
}

// The photo of one archived entry: a dictionary of strings only.
std::optional<PhotoDictionary> photoOfEntry(const pf::ArchiveValue& value, QString* problem) {
    const auto* entry = value.get<pf::ArchiveValue::Dictionary>();
    if (!entry) {
        *problem = QStringLiteral("not a dictionary");
        return std::nullopt;
    }
    PhotoDictionary photo;
    for (const auto& [name, field] : *entry) {
        const QString* text = field.get<QString>();
        // One field of another type refuses the whole photo; a dictionary with fields left out
        // never reaches the check below.
        if (!text) {
            *problem = QStringLiteral("%1 is not a string").arg(name);
            return std::nullopt;
        }
        photo.insert(name, *text);
    }
    return checkedPhotoDictionary(photo, problem);
}

} // namespace

bool isGroupId(const QString& groupId) {
    static const QRegularExpression kGroupId(QStringLiteral("^[A-Za-z0-9@_-]{1,64}$"));
    return kGroupId.match(groupId).hasMatch();
}

std::optional<std::vector<PhotoDictionary>> readGroupList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Tested before readAll(), so that an oversized file is not loaded into memory first.
    if (file.size() > kMaxGroupListFileBytes) {
        pf::logMessage(QStringLiteral("Photo list %1 is too large").arg(path));
        return std::nullopt;
    }
    const pf::Result<pf::ArchiveValue> root =
        pf::SequentialUnarchiver::unarchiveRootValue(file.readAll());
    // Null both when unarchiving failed and when the root is something other than an array; the
    // log line below tells the two apart.
    const auto* entries = root ? root->get<pf::ArchiveValue::Array>() : nullptr;
    if (!entries) {
        pf::logMessage(QStringLiteral("Photo list %1 is damaged: %2")
                           .arg(path, root ? QStringLiteral("not an array") : root.error()));
        return std::nullopt;
    }
    std::vector<PhotoDictionary> list;
    int dropped = 0;
    QString problem;
    for (const pf::ArchiveValue& entry : *entries) {
        std::optional<PhotoDictionary> photo = photoOfEntry(entry, &problem);
        // The limit counts photos kept, not entries read, so dropped entries use up no places.
        // With 5003 sound entries, 5000 are kept and `dropped` ends at 3.
        if (photo && int(list.size()) < GroupDownloader::kMaxPhotos)
            list.push_back(std::move(*photo));
        else
            ++dropped;
    }
    if (dropped > 0)
        pf::logMessage(QStringLiteral("Photo list %1: %2 photos dropped (%3)")
                           .arg(path)
                           .arg(dropped)
                           .arg(problem.isEmpty() ? QStringLiteral("too many") : problem));
    // An empty array, or one whose entries were all dropped, gives an empty list, which callers
    // can tell from the nullopt of an unreadable file.
    return list;
}

bool writeGroupList(const QString& path, const std::vector<PhotoDictionary>& list) {
    pf::ArchiveValue::Array entries;
    entries.reserve(list.size());
    for (const PhotoDictionary& photo : list) {
        pf::ArchiveValue::Dictionary entry;
        for (auto field = photo.begin(); field != photo.end(); ++field)
            entry.emplace(field.key(), field.value());
        entries.emplace_back(std::move(entry));
    }
    return saveAtomically(path, pf::SequentialArchiver::archivedDataWithRootValue(entries));
}

bool writeCurrentList(const QString& path, const std::vector<PhotoDictionary>& list) {
    return saveAtomically(path, xmlPropertyList(list));
}

} // namespace pw
