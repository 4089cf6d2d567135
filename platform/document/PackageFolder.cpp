// Package folders on disk: listing, recognising and removing them without following symlinks.
#include "platform/document/PackageFolder.h"

#include "platform/document/FileDescriptor.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

// Lists, checks and deletes folders through open descriptors: each step down starts from a folder
// already held open, and symlinks are not entered. folderNames() feeds two recursions.
// holdsOnlyPackageEntries() compares names with the format and stops at the first that does not
// fit, while removeTree() goes on past an entry it could not remove and reports that at the end.
// isPackage() adds the demand for a regular main entry.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Whether the open folder holds only what `format` lists, below `prefix`.
bool holdsOnlyPackageEntries(int fd, const QString& prefix, const PackageFormat& format) {
    QStringList names;
    if (!folderNames(fd, &names))
        return false;
    for (const QString& name : names) {
        const QString path = prefix.isEmpty() ? name : prefix + '/' + name;
        const QByteArray encoded = QFile::encodeName(name);
        struct stat info {};
        if (!format.isPackageEntryPath(path) ||
            fstatat(fd, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISREG(info.st_mode) && format.entry(path))
            continue;
        // With a derived "QuickLook/Preview.pdf" as the one entry there, a symlink named QuickLook
        // passes here, while a folder of that name goes on to be listed itself.
        if (!S_ISDIR(info.st_mode) && format.isDerivedPath(path))
            continue;
        // A folder in place of an entry that is not derived is refused. One in place of a derived
        // entry is listed below, and passes when empty or holding paths the format lists.
        if (!S_ISDIR(info.st_mode) || (format.entry(path) && !format.isDerivedPath(path)))
            return false;
        FileDescriptor folder(openat(fd, encoded.constData(), folderFlags));
        if (!folder.isValid() || !holdsOnlyPackageEntries(folder.get(), path, format))
            return false;
    }
    return true;
}

} // namespace

bool folderNames(int fd, QStringList* names) {
    // closedir() closes the descriptor the stream was given, so it gets a duplicate and `fd` stays
    // open for the caller's next steps.
    DIR* dir = fdopendir(dup(fd));
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != "." && name != "..")
            names->append(name);
    }
    closedir(dir);
    return true;
}

bool removeTree(int dirFd, const QByteArray& name) {
    FileDescriptor folder(openat(dirFd, name.constData(), folderFlags));
    // A file or symlink cannot be opened with these flags and is unlinked itself.
    if (!folder.isValid())
        return unlinkat(dirFd, name.constData(), 0) == 0;
    QStringList names;
    if (!folderNames(folder.get(), &names))
        return false;
    bool removed = true;
    for (const QString& entry : names) {
        const QByteArray encoded = QFile::encodeName(entry);
        struct stat info {};
        const bool isFolder =
            fstatat(folder.get(), encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode);
        // &= does not short-circuit, so the remaining entries are still removed after one has
        // failed.
        removed &= isFolder ? removeTree(folder.get(), encoded)
                            : unlinkat(folder.get(), encoded.constData(), 0) == 0;
    }
    return removed && unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0;
}

bool holdsOnlyPackageEntries(int fd, const PackageFormat& format) {
    return holdsOnlyPackageEntries(fd, QString(), format);
}

bool isPackage(int fd, const PackageFormat& format) {
    struct stat info {};
    const QByteArray main = QFile::encodeName(format.mainEntry);
    return fstatat(fd, main.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode) && holdsOnlyPackageEntries(fd, QString(), format);
}

} // namespace pf
