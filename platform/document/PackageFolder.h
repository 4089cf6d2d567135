// Package folders on disk, reached through descriptors that never follow a symlink: their
// names, whether a folder is a package of a format, and removing one.
#pragma once

#include "platform/document/PackageFormat.h"

#include <QByteArray>
#include <QStringList>

namespace pf {

// The names in the open folder `fd`, "." and ".." left out; false when it cannot be listed.
bool folderNames(int fd, QStringList* names);

// Removes the folder `name` in `dirFd` with everything in it, following no symlink (a symlink
// or file named `name` is unlinked). False when anything stayed.
bool removeTree(int dirFd, const QByteArray& name);

// Whether the open folder is a package of `format`: its main entry is a regular file and it
// holds nothing the format does not list. In place of an entry the program derives again (a
// preview), and of a folder holding only such entries, anything but a folder is accepted too:
// it is the package's own damage, which the next save replaces.
bool isPackage(int fd, const PackageFormat& format);
// Whether the open folder holds nothing `format` does not list, under the same rules; its
// main entry may be missing (a save cut short).
bool holdsOnlyPackageEntries(int fd, const PackageFormat& format);

} // namespace pf
