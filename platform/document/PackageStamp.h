// What tells whether a package on disk is still the one a document last read or wrote.
#pragma once

#include "platform/document/PackageFormat.h"

#include <QString>

#include <optional>
#include <vector>

namespace pf {

// The identity, size and times of a package's folder and of each entry of its format (absent
// entries count too). A save of any program replaces the folder or rewrites an entry, and
// either changes the stamp; reading changes nothing of it.
struct PackageStamp {
    std::vector<long long> fields;
    bool operator==(const PackageStamp&) const = default;
};

// The stamp of the package at `path`, or none when no folder is there.
std::optional<PackageStamp> packageStamp(const QString& path, const PackageFormat& format);

} // namespace pf
