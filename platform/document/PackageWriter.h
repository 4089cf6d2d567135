// Saving a document package (a folder) so that a crash at any moment leaves the old or the new.
#pragma once

#include "platform/document/FileWrapper.h"
#include "platform/document/PackageFormat.h"
#include "platform/services/Result.h"

#include <QString>

#include <functional>

namespace pf {

// The steps of a save, in the order they happen (files and folders repeat per entry).
enum class SaveStep {
    FolderMade,   // a folder of the new package exists (empty)
    FileWritten,  // a file's bytes are written
    FileSynced,   // ... and on disk
    FolderSynced, // a folder's entries are on disk
    Swapped,      // the new package took the old one's name
    ParentSynced, // the swap is on disk
    OldRemoved,   // the old package is gone
};
using SaveStepObserver = std::function<void(SaveStep)>;

// Writes `package` (a folder whose entries `format` lists) to `path`. The new package is built
// as a hidden sibling folder, every file and folder of it fsynced, and then put in place by one
// rename: renameat2(RENAME_EXCHANGE) over an existing package (after which the old one is
// removed), RENAME_NOREPLACE where there was none. Until that rename the folder at `path` is
// untouched, so a failure or a crash leaves the old package byte for byte, or the new one
// complete. An existing `path` is replaced only when it is a package of `format`: a folder
// (not a symlink) holding its main entry and nothing the format does not list, whatever its
// name (an imported drawing keeps its file's name without extension). Anything else there is
// refused and left alone.
//
// A failure comes back with a localised message. A folder entry or file name outside
// `format` is a caller's error (std::invalid_argument). `observer` (tests) hears each step.
Result<void> writePackage(const FileWrapper& package, const QString& path,
                          const PackageFormat& format, const SaveStepObserver& observer = {});

// Removes what saves of the package at `path` left beside it when they were killed: hidden
// sibling folders of their naming that hold nothing but entries of `format`. A save still
// running keeps its folder locked and is left alone. writePackage() does this first; opening
// a package calls it too. What cannot be removed is only logged.
void removeLeftoverSaves(const QString& path, const PackageFormat& format);

} // namespace pf
