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
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

QString message(const char* format, const QString& name) {
    return localizedString(format).arg(name);
}

QString systemError(const QString& name, int error) {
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
bool readOpenFile(int fd, const QString& name, qint64 maxSize, QByteArray* contents,
                  QString* error) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        *error = systemError(name, errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        *error = message("“%1” is a folder where a file belongs.", name);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = notRegularFile(name);
        return false;
    }
    if (info.st_size > maxSize) {
        *error = oversized(name, maxSize);
        return false;
    }
    // The file may grow while it is read: never take more than the bound.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (filled > maxSize) {
                *error = oversized(name, maxSize);
                return false;
            }
            bytes.resize(std::min<qint64>(maxSize + 1, qint64(filled) * 2 + 4096));
        }
        const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            *error = systemError(name, errno);
            return false;
        }
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > maxSize) {
        *error = oversized(name, maxSize);
        return false;
    }
    bytes.truncate(filled);
    *contents = std::move(bytes);
    return true;
}

constexpr int fileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

enum class EntryRead { Read, Absent, Failed };

// Walks `entry` below the package folder one component at a time and reads it into `contents`.
EntryRead readEntry(int packageFd, const PackageEntry& entry, QByteArray* contents,
                    QString* error) {
    const QStringList components = entry.path.split('/');
    FileDescriptor folder;
    int dirFd = packageFd;
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        const QByteArray component = QFile::encodeName(components[i]);
        FileDescriptor next(openat(dirFd, component.constData(), folderFlags));
        if (!next.isValid() && errno == ENOENT)
            return EntryRead::Absent;
        if (!next.isValid()) {
            const QString name = components.mid(0, i + 1).join('/');
            *error = openFailure(dirFd, component, name, true, errno);
            return EntryRead::Failed;
        }
        folder = std::move(next);
        dirFd = folder.get();
    }
    const QByteArray component = QFile::encodeName(components.last());
    FileDescriptor file(openat(dirFd, component.constData(), fileFlags));
    if (!file.isValid() && errno == ENOENT)
        return EntryRead::Absent;
    if (!file.isValid()) {
        *error = openFailure(dirFd, component, entry.path, false, errno);
        return EntryRead::Failed;
    }
    if (!readOpenFile(file.get(), entry.path, entry.maxSize, contents, error))
        return EntryRead::Failed;
    return EntryRead::Read;
}

} // namespace

PackageReadResult readPackage(const QString& path, const PackageFormat& format) {
    PackageReadResult result;
    const QString packageName = QFileInfo(path).fileName();
    FileDescriptor package(open(QFile::encodeName(path).constData(), folderFlags));
    if (!package.isValid()) {
        const int error = errno;
        if (error == ENOTDIR || error == ELOOP)
            result.error = message("“%1” is not a document package.", packageName);
        else
            result.error = systemError(packageName, error);
        return result;
    }
    for (const PackageEntry& entry : format.entries) {
        QByteArray contents;
        switch (readEntry(package.get(), entry, &contents, &result.error)) {
        case EntryRead::Read:
            result.wrapper.addRegularFileAtPath(entry.path, std::move(contents));
            break;
        case EntryRead::Absent:
            break;
        case EntryRead::Failed:
            if (entry.derived) {
                // The next save makes it again; the drawing is all that matters here.
                logMessage(QStringLiteral("%1: skipped: %2").arg(packageName, result.error));
                result.error.clear();
                break;
            }
            result.wrapper = FileWrapper::directory();
            return result;
        }
    }
    return result;
}

namespace {

bool readFileOpenedWith(int flags, const QString& path, qint64 maxSize, QByteArray* contents,
                        QString* error) {
    const QString name = QFileInfo(path).fileName();
    const QByteArray encoded = QFile::encodeName(path);
    FileDescriptor file(open(encoded.constData(), flags));
    if (!file.isValid()) {
        const int openError = errno;
        // A followed link that names nothing is as missing as the file it names.
        *error = (flags & O_NOFOLLOW) ? openFailure(AT_FDCWD, encoded, name, false, openError)
                                      : systemError(name, openError);
        return false;
    }
    return readOpenFile(file.get(), name, maxSize, contents, error);
}

} // namespace

bool readRegularFile(const QString& path, qint64 maxSize, QByteArray* contents, QString* error) {
    return readFileOpenedWith(fileFlags, path, maxSize, contents, error);
}

bool readChosenFile(const QString& path, qint64 maxSize, QByteArray* contents, QString* error) {
    return readFileOpenedWith(fileFlags & ~O_NOFOLLOW, path, maxSize, contents, error);
}

} // namespace pf
