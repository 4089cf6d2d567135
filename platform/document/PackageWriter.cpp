// Saving a package: a fsynced sibling folder swapped in by one rename.
#include "platform/document/PackageWriter.h"

#include "platform/document/FileDescriptor.h"
#include "platform/document/PackageFolder.h"
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

// Saves a package in three stages run by PackageSave: examine what stands at the destination,
// build the new folder under a temporary name beside it, then exchange or move the names.
// writePackage() checks the wrapper tree against the format before the disk is touched. The stages
// work relative to one open descriptor of the parent folder and share the temporary name, which
// stands for the new package before an exchange and for the old one after it. A stage that fails
// stores its message and returns false. Clean-up of killed saves relies on the lock a save takes
// on its temporary folder.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QString systemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The hidden sibling a save of `name` builds its package in: ".NAME.saving-SUFFIX".
QByteArray temporaryPrefix(const QByteArray& name) {
    return '.' + name + ".saving-";
}

// The suffix must be non-empty and consist of base 36 digits in lower case, as writeNewPackage()
// makes it. For the name "a", ".a.saving-1z9" matches, while ".a.saving-" and ".a.saving-1Z" do
// not.
bool isTemporaryName(const QByteArray& candidate, const QByteArray& name) {
    const QByteArray prefix = temporaryPrefix(name);
    if (!candidate.startsWith(prefix) || candidate.size() == prefix.size())
        return false;
    for (const char c : candidate.mid(prefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// Removes the leftovers of killed saves of `name` in the open folder `parent`. A running save
// holds a lock on its folder until it ends (a killed one's goes with its process).
void removeLeftovers(int parent, const QByteArray& name, const PackageFormat& format) {
    QStringList names;
    if (!folderNames(parent, &names))
        return;
    for (const QString& entry : names) {
        const QByteArray candidate = QFile::encodeName(entry);
        if (!isTemporaryName(candidate, name))
            continue;
        // The flags make this fail for a plain file or a symbolic link that happens to carry such
        // a name, which is then skipped.
        FileDescriptor folder(openat(parent, candidate.constData(), folderFlags));
        // The lock is tried without waiting: a running save holds it, so its folder is passed over
        // at once. The content check spares a folder that merely has a matching name. The
        // descriptor stays in scope, and the lock with it, until the removal is done.
        if (!folder.isValid() || flock(folder.get(), LOCK_EX | LOCK_NB) != 0 ||
            !holdsOnlyPackageEntries(folder.get(), format))
            continue;
        if (!removeTree(parent, candidate))
            logMessage(QString("The leftover %1 of a save could not be removed").arg(entry));
    }
}

// Walks the tree depth first and checks each entry by its path from the package's root: file "b"
// in folder "a" is looked up as "a/b". Files and folders are checked by different rules of the
// format.
void checkEntries(const FileWrapper& folder, const QString& prefix, const PackageFormat& format) {
    for (const auto& [name, entry] : folder.fileWrappers()) {
        const QString path = prefix.isEmpty() ? name : prefix + '/' + name;
        const bool listed =
            entry.isRegularFile() ? format.entry(path) != nullptr : format.isPackageEntryPath(path);
        if (!listed)
            throw std::invalid_argument("package entry not listed in its format");
        if (entry.isDirectory())
            checkEntries(entry, path, format);
    }
}

// One save: the package's parent folder, the names involved and the first error met.
class PackageSave {
public:
    // The format and observer are kept by reference and must outlive the save. The name is held
    // twice, as text for messages and as encoded bytes for system calls.
    PackageSave(const QString& path, const PackageFormat& format, const SaveStepObserver& observer)
        : _format(format), _observer(observer), _displayName(QFileInfo(path).fileName()),
          _name(QFile::encodeName(QFileInfo(path).fileName())),
          _parentPath(QFile::encodeName(QFileInfo(path).absolutePath())) {}

    bool run(const FileWrapper& package) {
        // The name is used relative to the parent's descriptor from here on, so it is checked
        // before anything is opened.
        if (!FileWrapper::isValidEntryName(_displayName))
            return fail(EINVAL);
        // Only the package itself may not be a symbolic link; its parent folder may be reached
        // through one, hence the flag taken out.
        _parent = FileDescriptor(open(_parentPath.constData(), folderFlags & ~O_NOFOLLOW));
        if (!_parent.isValid())
            return fail(errno);
        // Runs before this save's own temporary folder exists, so it meets only those of other
        // saves.
        removeLeftovers(_parent.get(), _name, _format);
        if (!examineDestination())
            return false;
        // The result of the removal is ignored, so the error reported stays the one that stopped
        // the writing.
        if (!writeNewPackage(package)) {
            removeTree(_parent.get(), _temporaryName);
            return false;
        }
        return swapIn();
    }

    const QString& error() const { return _error; }

private:
    // Returns false so that a step can end with "return fail(errno)". Taking the error as an
    // argument reads errno before the text is built, which could change it.
    bool fail(int error) {
        _error =
            localizedString("“%1” could not be saved: %2.").arg(_displayName, systemMessage(error));
        return false;
    }

    // The observer may be empty, and calling an empty std::function throws.
    void step(SaveStep step) const {
        if (_observer)
            _observer(step);
    }

    // Finds whether a package is to be replaced, and refuses anything else at the path.
    bool examineDestination() {
        struct stat info {};
        if (fstatat(_parent.get(), _name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return fail(errno);
            // Nothing has the name yet: _replacing stays false, which later selects the rename
            // that refuses to overwrite.
            return true;
        }
        FileDescriptor existing;
        // For a file or a symbolic link the descriptor stays invalid, so the test below refuses
        // both along with folders that are not packages.
        if (S_ISDIR(info.st_mode))
            existing = FileDescriptor(openat(_parent.get(), _name.constData(), folderFlags));
        if (!existing.isValid() || !isPackage(existing.get(), _format)) {
            _error = localizedString("“%1” already exists and is not a document package, so "
                                     "saving does not replace it.")
                         .arg(_displayName);
            return false;
        }
        // Device and inode let swapIn() recognise this very folder later. The mask drops the file
        // type bits and keeps the permissions: 040755 becomes 0755.
        _replacing = true;
        _replacedDevice = info.st_dev;
        _replacedInode = info.st_ino;
        _replacedMode = info.st_mode & 07777;
        return true;
    }

    bool writeNewPackage(const FileWrapper& package) {
        // Base 36 gives digits and lower-case letters, the characters isTemporaryName() accepts;
        // another alphabet here would leave killed saves uncollected.
        const QByteArray suffix = QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        _temporaryName = temporaryPrefix(_name) + suffix;
        if (!makeFolder(_parent.get(), _temporaryName, &_temporaryFolder))
            return false;
        // Held until this save ends, so that another save's clean-up leaves the folder alone.
        if (flock(_temporaryFolder.get(), LOCK_EX | LOCK_NB) != 0)
            return fail(errno);
        // A replaced package hands its permissions on. mkdirat() is subject to the umask and
        // fchmod() is not, so they have to be set separately.
        if (_replacing && fchmod(_temporaryFolder.get(), _replacedMode) != 0)
            return fail(errno);
        return writeFolder(_temporaryFolder.get(), package);
    }

    bool makeFolder(int dirFd, const QByteArray& name, FileDescriptor* folder) {
        // Fails when the name exists, so a package is never built into a folder already there. The
        // umask narrows the mode: 022 gives 0755.
        if (mkdirat(dirFd, name.constData(), 0777) != 0)
            return fail(errno);
        *folder = FileDescriptor(openat(dirFd, name.constData(), folderFlags));
        if (!folder->isValid())
            return fail(errno);
        step(SaveStep::FolderMade);
        return true;
    }

    // Writes depth first, so a subfolder is complete and synced before the folder that holds it.
    bool writeFolder(int fd, const FileWrapper& folder) {
        for (const auto& [name, entry] : folder.fileWrappers()) {
            const QByteArray encoded = QFile::encodeName(name);
            if (entry.isDirectory()) {
                FileDescriptor subfolder;
                if (!makeFolder(fd, encoded, &subfolder) || !writeFolder(subfolder.get(), entry))
                    return false;
            } else if (!writeFile(fd, encoded, entry.regularFileContents())) {
                return false;
            }
        }
        // Comes after the loop because syncing a file does not necessarily put its name in the
        // folder on disk; this call covers the names made above.
        if (fsync(fd) != 0)
            return fail(errno);
        step(SaveStep::FolderSynced);
        return true;
    }

    bool writeFile(int dirFd, const QByteArray& name, const QByteArray& contents) {
        FileDescriptor file(openat(dirFd, name.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file.isValid())
            return fail(errno);
        // write() may take fewer bytes than asked. Of 10 bytes with 4 taken, the next round passes
        // the 6 from offset 4. Empty contents skip the loop and leave an empty file.
        for (qsizetype written = 0; written < contents.size();) {
            const ssize_t count = ::write(file.get(), contents.constData() + written,
                                          size_t(contents.size() - written));
            // An interrupted call wrote nothing, so the same range is tried again.
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return fail(errno);
            written += count;
        }
        step(SaveStep::FileWritten);
        if (fsync(file.get()) != 0)
            return fail(errno);
        step(SaveStep::FileSynced);
        // Closing can still report a write error on some file systems, so its result counts as
        // well.
        if (file.close() != 0)
            return fail(errno);
        return true;
    }

    bool swapIn() {
        const int parent = _parent.get();
        // Without a package to replace, the rename fails if something has taken the name since it
        // was examined, instead of overwriting it.
        const unsigned flags = _replacing ? RENAME_EXCHANGE : RENAME_NOREPLACE;
        if (renameat2(parent, _temporaryName.constData(), parent, _name.constData(), flags) != 0) {
            // Saved first, since removeTree() makes system calls that can change errno.
            const int error = errno;
            removeTree(parent, _temporaryName);
            return fail(error);
        }
        // After an exchange the temporary name holds what stood at the destination, so that is
        // where the check looks.
        if (_replacing && !swappedOutWhatWasExamined()) {
            // The folder changed between the check and the swap: put it back untouched.
            renameat2(parent, _temporaryName.constData(), parent, _name.constData(),
                      RENAME_EXCHANGE);
            removeTree(parent, _temporaryName);
            return fail(EBUSY);
        }
        step(SaveStep::Swapped);
        // The new package is in place whatever follows; what fails now is only logged.
        if (fsync(parent) != 0)
            logMessage(QString("Saving %1: the folder could not be synced: %2")
                           .arg(_displayName, systemMessage(errno)));
        step(SaveStep::ParentSynced);
        // The temporary name now means the old package. Its removal comes after the parent's sync,
        // and its failure does not turn the save into a failed one.
        if (_replacing && !removeTree(parent, _temporaryName))
            logMessage(QString("Saving %1: the previous version could not be removed from %2")
                           .arg(_displayName, QFile::decodeName(_temporaryName)));
        step(SaveStep::OldRemoved);
        return true;
    }

    // Compares identity only: device and inode together name one folder, and changes to its
    // contents are not noticed here.
    bool swappedOutWhatWasExamined() const {
        struct stat info {};
        return fstatat(_parent.get(), _temporaryName.constData(), &info, AT_SYMLINK_NOFOLLOW) ==
                   0 &&
               info.st_dev == _replacedDevice && info.st_ino == _replacedInode;
    }

    const PackageFormat& _format;
    const SaveStepObserver& _observer;
    const QString _displayName;
    const QByteArray _name;
    const QByteArray _parentPath;
    FileDescriptor _parent;
    QByteArray _temporaryName;
    FileDescriptor _temporaryFolder; // locked while the save runs
    bool _replacing = false;
    // These three have meaning only while _replacing is true.
    dev_t _replacedDevice = 0;
    ino_t _replacedInode = 0;
    mode_t _replacedMode = 0;
    QString _error;
};

} // namespace

// Opens the parent as a save does, links allowed; when that fails there is nothing to clean and
// nothing is reported.
void removeLeftoverSaves(const QString& path, const PackageFormat& format) {
    const QFileInfo info(path);
    FileDescriptor parent(
        open(QFile::encodeName(info.absolutePath()).constData(), folderFlags & ~O_NOFOLLOW));
    if (parent.isValid())
        removeLeftovers(parent.get(), QFile::encodeName(info.fileName()), format);
}

Result<void> writePackage(const FileWrapper& package, const QString& path,
                          const PackageFormat& format, const SaveStepObserver& observer) {
    // Both checks throw before a PackageSave exists, so a caller's mistake leaves the disk as it
    // was.
    if (!package.isDirectory())
        throw std::invalid_argument("a package is written from a folder wrapper");
    checkEntries(package, QString(), format);
    PackageSave save(path, format, observer);
    if (save.run(package))
        return {};
    return Failure{save.error()};
}

} // namespace pf
