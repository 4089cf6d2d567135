// Stamps of packages on disk, from the file system's own records.
#include "platform/document/PackageStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace pf {

namespace {

// Builds a stamp as one flat list of lstat records, the folder's first and then those of the
// format's entries in format order, so that two stamps of one format can be compared position by
// position.
void appendStat(const QString& path, std::vector<long long>& fields) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        // An entry that cannot be examined adds one field instead of seven, so its coming or going
        // changes the list.
        fields.push_back(-1);
        return;
    }
    fields.insert(fields.end(), {(long long)info.st_dev, (long long)info.st_ino,
                                 (long long)info.st_size, (long long)info.st_mtim.tv_sec,
                                 (long long)info.st_mtim.tv_nsec, (long long)info.st_ctim.tv_sec,
                                 (long long)info.st_ctim.tv_nsec});
}

} // namespace

std::optional<PackageStamp> packageStamp(const QString& path, const PackageFormat& format) {
    struct stat folder {};
    if (::stat(QFile::encodeName(path).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return std::nullopt;
    PackageStamp stamp;
    appendStat(path, stamp.fields);
    for (const PackageEntry& entry : format.entries)
        appendStat(path + '/' + entry.path, stamp.fields);
    return stamp;
}

} // namespace pf
