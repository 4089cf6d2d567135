// A file or a folder of files held in memory: what a document is read from and written as.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace pf {

// A regular file (its bytes) or a folder (named entries, each a file wrapper). Entry names are
// single path components: never empty, never "." or "..", without "/" or NUL, so that a
// wrapper written to disk stays inside the folder it is written into.
class FileWrapper {
public:
    static FileWrapper regularFile(QByteArray contents);
    static FileWrapper directory();

    bool isRegularFile() const { return !_isDirectory; }
    bool isDirectory() const { return _isDirectory; }
    // The bytes of a regular file; empty for a folder.
    const QByteArray& regularFileContents() const { return _contents; }

    // A folder's entries by name; empty for a regular file.
    const std::map<QString, FileWrapper>& fileWrappers() const { return _entries; }
    // Adds or replaces the entry `name` of a folder and returns it. A name that is not a single
    // path component, or a regular file as receiver, is a caller's error (std::invalid_argument).
    FileWrapper& addFileWrapper(const QString& name, FileWrapper wrapper);
    FileWrapper& addRegularFile(const QString& name, QByteArray contents);
    // Adds a regular file at a relative path ("QuickLook/Preview.pdf"), making the folders on
    // the way; an entry on the way that is a regular file is replaced by a folder.
    FileWrapper& addRegularFileAtPath(const QString& path, QByteArray contents);
    // The entry at a relative path of components joined by "/" ("QuickLook/Preview.pdf"), or
    // nullptr when there is none.
    const FileWrapper* fileWrapperAtPath(const QString& path) const;

    static bool isValidEntryName(const QString& name);

    bool operator==(const FileWrapper& other) const = default;

private:
    explicit FileWrapper(bool isDirectory) : _isDirectory(isDirectory) {}

    bool _isDirectory;
    QByteArray _contents;                    // regular files only
    std::map<QString, FileWrapper> _entries; // folders only
};

} // namespace pf
