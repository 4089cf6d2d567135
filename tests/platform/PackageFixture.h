// Document packages for the document-layer tests: a format, two versions of a package, and a
// snapshot of what lies on disk.
#pragma once

#include "platform/document/FileWrapper.h"
#include "platform/document/PackageFormat.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <vector>

namespace pwtest {

inline pf::PackageFormat sampleFormat() {
    return {"plotdoc", "Plotwright", {{"Plotwright", 1000}, {"QuickLook/Preview.pdf", 1000}}};
}

// The sample format whose preview is derived: made again at each save, skipped when damaged.
inline pf::PackageFormat formatWithDerivedPreview() {
    pf::PackageFormat format = sampleFormat();
    format.entries[1].derived = true;
    return format;
}

// Ways a package's preview can be damaged, each applied to a package on disk (sampleFormat's
// bound is 1000 bytes).
struct PreviewDamage {
    const char* name;
    std::function<void(const QString& package)> spoil;
};
inline std::vector<PreviewDamage> previewDamages() {
    const auto replacePreview = [](const QString& p) {
        QFile::remove(p + "/QuickLook/Preview.pdf");
        return QFile::encodeName(p + "/QuickLook/Preview.pdf");
    };
    return {
        {"oversized",
         [](const QString& p) {
             QFile file(p + "/QuickLook/Preview.pdf");
             file.open(QIODevice::WriteOnly);
             file.resize(1001);
         }},
        {"a FIFO", [=](const QString& p) { mkfifo(replacePreview(p).constData(), 0600); }},
        {"a symlink",
         [=](const QString& p) { QFile::link(p + "/Plotwright", QFile::decodeName(replacePreview(p))); }},
        {"an empty folder",
         [=](const QString& p) { QDir().mkpath(QFile::decodeName(replacePreview(p))); }},
        {"its folder a file",
         [](const QString& p) {
             QDir(p + "/QuickLook").removeRecursively();
             QFile file(p + "/QuickLook");
             file.open(QIODevice::WriteOnly);
         }},
    };
}

// Version 1 and 2 differ in every file, so that a mix of them shows.
inline pf::FileWrapper samplePackage(int version) {
    pf::FileWrapper package = pf::FileWrapper::directory();
    package.addRegularFile("Plotwright", "archive v" + QByteArray::number(version));
    package.addRegularFileAtPath("QuickLook/Preview.pdf",
                                 QByteArray(100 * version, char('a' + version)));
    return package;
}

// Every file, folder and symlink under `path` (or `path` itself when it is not a folder), by
// relative path: file contents, "<folder>" or "-> target". Empty when nothing is there.
inline std::map<QString, QByteArray> snapshot(const QString& path) {
    std::map<QString, QByteArray> entries;
    const QFileInfo top(path);
    if (top.isSymLink())
        return {{".", "-> " + QFile::encodeName(top.symLinkTarget())}};
    if (top.isFile()) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return {{".", file.readAll()}};
    }
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = QDir(path).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            entries[relative] = "-> " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            entries[relative] = "<folder>";
        } else {
            QFile file(info.filePath());
            file.open(QIODevice::ReadOnly);
            entries[relative] = file.readAll();
        }
    }
    return entries;
}

// Puts a wrapper on disk with plain file calls (fixtures, not the writer under test).
inline void writeTree(const QString& path, const pf::FileWrapper& wrapper) {
    if (wrapper.isRegularFile()) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(wrapper.regularFileContents());
        return;
    }
    QDir().mkpath(path);
    for (const auto& [name, entry] : wrapper.fileWrappers())
        writeTree(path + '/' + name, entry);
}

// The snapshot a wrapper gives once on disk.
inline std::map<QString, QByteArray> snapshotOf(const pf::FileWrapper& wrapper,
                                                const QString& prefix = {}) {
    std::map<QString, QByteArray> entries;
    for (const auto& [name, entry] : wrapper.fileWrappers()) {
        const QString path = prefix.isEmpty() ? name : prefix + '/' + name;
        if (entry.isRegularFile()) {
            entries[path] = entry.regularFileContents();
        } else {
            entries[path] = "<folder>";
            entries.merge(snapshotOf(entry, path));
        }
    }
    return entries;
}

// Root writes into read-only folders. While this lives, the calling thread (the one that
// saves) loses that override, so a read-only folder refuses it as it refuses anyone else.
class WithoutFileAccessOverride {
public:
    WithoutFileAccessOverride() {
        syscall(SYS_capget, &_header, _saved);
        __user_cap_data_struct reduced[2] = {_saved[0], _saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &_header, reduced);
    }
    ~WithoutFileAccessOverride() { syscall(SYS_capset, &_header, _saved); }
    WithoutFileAccessOverride(const WithoutFileAccessOverride&) = delete;
    WithoutFileAccessOverride& operator=(const WithoutFileAccessOverride&) = delete;

private:
    __user_cap_header_struct _header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct _saved[2]{};
};

} // namespace pwtest
