// Opening a path and splitting it into its subpaths, written once for both path classes.
#pragma once

#include "geometry/PathAccess.h"

#include <vector>

namespace pw {

// Instantiated for KVBezierPath and pf::PlatformPath. New paths are built through the class's own
// building calls (so KVBezierPath merges consecutive moves and the platform path keeps them) and
// have the default winding rule, not the source's. Element types outside move, line, curve and
// close are skipped.
template <class Path> class PathSubpaths {
public:
    using Access = PathAccess<Path>;

    // The same outline without closes: each close becomes a line to the start of its subpath (the
    // last move's point, the origin before any move), even when the subpath already ends there.
    static Path opened(const Path& path);

    // One open path per subpath, in order: a move starts a new path, a close becomes a line to the
    // subpath's start. A path that draws nothing (a lone move) is dropped; elements before the
    // first move form a path of their own when they draw anything.
    static std::vector<Path> split(const Path& path);
};

extern template class PathSubpaths<KVBezierPath>;
extern template class PathSubpaths<pf::PlatformPath>;

} // namespace pw
