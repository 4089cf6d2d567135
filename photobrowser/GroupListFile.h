// A group's photo list as the browser keeps it between runs ("<group id>.pdb"), and the list
// last shown ("current.plist").
#pragma once

#include "photobrowser/PhotoDictionary.h"

#include <QString>

#include <optional>
#include <vector>

namespace pw {

// The largest list file read.
inline constexpr qint64 kMaxGroupListFileBytes = 64 * 1024 * 1024;

// True for a group id that may name a file: 1 to 64 ASCII letters, digits, "@", "_" and "-".
bool isGroupId(const QString& groupId);

// The list stored at `path`, re-checked photo by photo: a photo failing
// checkedPhotoDictionary() is dropped (and logged), as is every photo beyond 5000. Nothing when
// the file is missing, larger than kMaxGroupListFileBytes or not such a list.
std::optional<std::vector<PhotoDictionary>> readGroupList(const QString& path);

// Writes `list` to `path` as a sequential archive, atomically. False (logged) on failure.
bool writeGroupList(const QString& path, const std::vector<PhotoDictionary>& list);

// Writes `list` to `path` as an XML property list, atomically. False (logged) on failure.
bool writeCurrentList(const QString& path, const std::vector<PhotoDictionary>& list);

} // namespace pw
