// Reading a document package entry by entry, through descriptors that never follow a symlink.
#include "platform/document/PackageReader.h"

#include "platform/document/FileDescriptor.h"
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

// Reads files from disk into memory within size bounds and turns failures into sentences for the
// user. readPackage() opens the folder once and takes the format's entries in order; readEntry()
// walks to each from that descriptor, and readOpenFile() checks and reads what was opened.
// readRegularFile() and readChosenFile() end in the same step and differ in whether a symlink at
// the end of the path is followed. Type and size are checked on the open descriptor, so the check
// and the read concern the same file.
QString message(const char* format, const QString& name) {
    return localizedString(format).arg(name);
}

QString systemError(const QString& name, int error) {
    // One arg() call fills in both values, so a "%2" within a file name is not taken for a
    // placeholder.
    return localizedString("“%1” could not be read: %2.")
        .arg(name, QString::fromLocal8Bit(std::strerror(error)));
}

QString notRegularFile(const QString& name) {
    return message("“%1” is not a regular file.", name);
}

QString oversized(const QString& name, qint64 maxSize) {
    return localizedString("“%1” is larger than the %2 bytes it may hold.").arg(name).arg(maxSize);
}

// Says why `name` in `dirFd` could not be opened as a folder (wantFolder) or a file.
QString openFailure(int dirFd, const QByteArray& component, const QString& name, bool wantFolder,
                    int error) {
    // The error code alone may not tell a link from a wrong kind of file, so the name is looked at
    // again. This just chooses the words: when it explains nothing, as for a regular file without
    // read permission, the system's error is given.
    struct stat info {};
    if (fstatat(dirFd, component.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode))
            return message("“%1” is a symbolic link, which a document never holds.", name);
        if (S_ISDIR(info.st_mode) && !wantFolder)
            return message("“%1” is a folder where a file belongs.", name);
        if (S_ISREG(info.st_mode) && wantFolder)
            return message("“%1” is a file where a folder belongs.", name);
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
            return notRegularFile(name);
    }
    return systemError(name, error);
}

// Reads at most maxSize bytes of the open descriptor `fd` of `name`, refusing anything but a
// regular file within the bound.
Result<QByteArray> readOpenFile(int fd, const QString& name, qint64 maxSize) {
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return Failure{systemError(name, errno)};
    // A folder can be opened read-only without an error, so it has to be caught here.
    if (S_ISDIR(info.st_mode))
        return Failure{message("“%1” is a folder where a file belongs.", name)};
    if (!S_ISREG(info.st_mode))
        return Failure{notRegularFile(name)};
    if (info.st_size > maxSize)
        return Failure{oversized(name, maxSize)};
    // The file may grow while it is read: never take more than the bound.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    // The spare byte lets an unchanged file end without growing the buffer: 100 bytes go into 101,
    // and the next read() returns 0.
    qsizetype filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (filled > maxSize)
                return Failure{oversized(name, maxSize)};
            // One byte past the bound is enough to prove a file too large. If a file of 100 bytes
            // grows and fills 101, a bound of 1000 makes the buffer min(1001, 4298) = 1001 bytes,
            // and filling that is refused above.
            bytes.resize(std::min<qint64>(maxSize + 1, qint64(filled) * 2 + 4096));
        }
        const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Failure{systemError(name, errno)};
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > maxSize)
        return Failure{oversized(name, maxSize)};
    bytes.truncate(filled);
    return bytes;
}

// O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, and O_NOCTTY keeps
// a terminal from becoming the controlling one; readOpenFile() then refuses both by their type.
constexpr int fileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Walks `entry` below the package folder one component at a time and reads it: its bytes, none
// when it is absent, or why it cannot be read.
Result<std::optional<QByteArray>> readEntry(int packageFd, const PackageEntry& entry) {
    const QStringList components = entry.path.split('/');
    FileDescriptor folder;
    int dirFd = packageFd;
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        const QByteArray component = QFile::encodeName(components[i]);
        FileDescriptor next(openat(dirFd, component.constData(), folderFlags));
        // A missing folder on the way means the entry is absent, which is not a failure.
        if (!next.isValid() && errno == ENOENT)
            return std::optional<QByteArray>();
        if (!next.isValid()) {
            const QString name = components.mid(0, i + 1).join('/');
            return Failure{openFailure(dirFd, component, name, true, errno)};
        }
        // Closes the folder before, no longer needed once `next` is open. `folder` owns the
        // descriptor in dirFd and so lives outside the loop; packageFd stays the caller's.
        folder = std::move(next);
        dirFd = folder.get();
    }
    const QByteArray component = QFile::encodeName(components.last());
    FileDescriptor file(openat(dirFd, component.constData(), fileFlags));
    if (!file.isValid() && errno == ENOENT)
        return std::optional<QByteArray>();
    if (!file.isValid())
        return Failure{openFailure(dirFd, component, entry.path, false, errno)};
    Result<QByteArray> contents = readOpenFile(file.get(), entry.path, entry.maxSize);
    if (!contents)
        return Failure{contents.error()};
    return std::optional<QByteArray>(std::move(contents).value());
}

} // namespace

Result<FileWrapper> readPackage(const QString& path, const PackageFormat& format) {
    const QString packageName = QFileInfo(path).fileName();
    FileDescriptor package(open(QFile::encodeName(path).constData(), folderFlags));
    if (!package.isValid()) {
        const int error = errno;
        // A file or a symlink at the path is refused with one of these errors, because of
        // O_DIRECTORY and O_NOFOLLOW.
        if (error == ENOTDIR || error == ELOOP)
            return Failure{message("“%1” is not a document package.", packageName)};
        return Failure{systemError(packageName, error)};
    }
    FileWrapper wrapper = FileWrapper::directory();
    // Listed paths alone are opened, so other names in the folder go unnoticed. An absent entry,
    // the main one included, is left out of the result without an error; a caller that needs it
    // has to look for it.
    for (const PackageEntry& entry : format.entries) {
        Result<std::optional<QByteArray>> contents = readEntry(package.get(), entry);
        if (!contents) {
            if (!entry.derived)
                return Failure{contents.error()};
            // The next save makes it again; the drawing is all that matters here.
            logMessage(QStringLiteral("%1: skipped: %2").arg(packageName, contents.error()));
        } else if (*contents) {
            wrapper.addRegularFileAtPath(entry.path, std::move(**contents));
        }
    }
    return wrapper;
}

namespace {

Result<QByteArray> readFileOpenedWith(int flags, const QString& path, qint64 maxSize) {
    const QString name = QFileInfo(path).fileName();
    const QByteArray encoded = QFile::encodeName(path);
    FileDescriptor file(open(encoded.constData(), flags));
    if (!file.isValid()) {
        const int openError = errno;
        // A followed link that names nothing is as missing as the file it names.
        return Failure{(flags & O_NOFOLLOW) ? openFailure(AT_FDCWD, encoded, name, false, openError)
                                            : systemError(name, openError)};
    }
    return readOpenFile(file.get(), name, maxSize);
}

} // namespace

Result<QByteArray> readRegularFile(const QString& path, qint64 maxSize) {
    return readFileOpenedWith(fileFlags, path, maxSize);
}

// Clears O_NOFOLLOW alone, so the path may be a link; what it leads to must still be a regular
// file within maxSize.
Result<QByteArray> readChosenFile(const QString& path, qint64 maxSize) {
    return readFileOpenedWith(fileFlags & ~O_NOFOLLOW, path, maxSize);
}

} // namespace pf
