// What a document package (a folder) may hold: its extension, its entries and their size bounds.
#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace pf {

struct PackageEntry {
    QString path;   // components joined by "/": "QuickLook/Preview.pdf"
    qint64 maxSize; // bytes; a larger entry is refused when read
    // Made again from the rest at every save (a preview): when it cannot be read it is left
    // out and the package still opens.
    bool derived = false;
};

// The layout of one kind of package. Reading opens exactly these entries; saving replaces an
// existing folder only when it is one of these packages (see isPackageEntryPath).
struct PackageFormat {
    QString extension;                 // without the dot: "plotdoc"
    QString mainEntry;                 // the regular file every package of this kind holds
    std::vector<PackageEntry> entries; // every entry a package may hold, main entry included

    const PackageEntry* entry(const QString& path) const {
        for (const PackageEntry& candidate : entries)
            if (candidate.path == path)
                return &candidate;
        return nullptr;
    }
    // The path of an entry, or of a folder on the way to one ("QuickLook").
    bool isPackageEntryPath(const QString& path) const {
        for (const PackageEntry& candidate : entries)
            if (candidate.path == path || candidate.path.startsWith(path + '/'))
                return true;
        return false;
    }
    // A derived entry's path, or a folder's on the way to derived entries alone.
    bool isDerivedPath(const QString& path) const {
        bool found = false;
        for (const PackageEntry& candidate : entries) {
            if (candidate.path != path && !candidate.path.startsWith(path + '/'))
                continue;
            if (!candidate.derived)
                return false;
            found = true;
        }
        return found;
    }
};

} // namespace pf
