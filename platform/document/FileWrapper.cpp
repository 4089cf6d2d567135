// A file or a folder of files held in memory.
#include "platform/document/FileWrapper.h"

#include <QStringList>

#include <stdexcept>

namespace pf {

// Builds a tree of files and folders in memory and finds entries in it by path. Additions end in
// addFileWrapper(), which checks the receiver and the name, so invalid names never enter a tree.
// Lookup walks the same maps and changes nothing.
FileWrapper FileWrapper::regularFile(QByteArray contents) {
    FileWrapper wrapper(false);
    wrapper._contents = std::move(contents);
    return wrapper;
}

FileWrapper FileWrapper::directory() {
    return FileWrapper(true);
}

bool FileWrapper::isValidEntryName(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains(QChar(0));
}

FileWrapper& FileWrapper::addFileWrapper(const QString& name, FileWrapper wrapper) {
    if (!_isDirectory)
        throw std::invalid_argument("a regular file wrapper holds no entries");
    if (!isValidEntryName(name))
        throw std::invalid_argument("file wrapper entry name is not a single path component");
    // The map keeps its nodes in place, so the reference stays good while other entries are added;
    // adding the same name again overwrites what it refers to.
    return _entries.insert_or_assign(name, std::move(wrapper)).first->second;
}

FileWrapper& FileWrapper::addRegularFile(const QString& name, QByteArray contents) {
    return addFileWrapper(name, regularFile(std::move(contents)));
}

FileWrapper& FileWrapper::addRegularFileAtPath(const QString& path, QByteArray contents) {
    const QStringList components = path.split('/');
    FileWrapper* folder = this;
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        const auto found = folder->_entries.find(components[i]);
        // An existing folder is kept with what it holds. An empty component, as in "a//b", is
        // never found and so throws in addFileWrapper().
        folder = found != folder->_entries.end() && found->second.isDirectory()
                     ? &found->second
                     : &folder->addFileWrapper(components[i], directory());
    }
    return folder->addRegularFile(components.last(), std::move(contents));
}

const FileWrapper* FileWrapper::fileWrapperAtPath(const QString& path) const {
    const FileWrapper* wrapper = this;
    for (const QString& name : path.split('/')) {
        // A regular file has no entries, so a path leading through one gives nullptr, as does the
        // empty path, which splits into one empty name.
        const auto found = wrapper->_entries.find(name);
        if (found == wrapper->_entries.end())
            return nullptr;
        wrapper = &found->second;
    }
    return wrapper;
}

} // namespace pf
