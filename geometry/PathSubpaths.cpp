// Opening a path and splitting it into its subpaths, for both path classes.
#include "geometry/PathSubpaths.h"

namespace pw {

// Rebuilds a path in one pass, remembering the last move's point so that each close can be written
// as a line back to it. Lines and curves go through appendPathElement. One function gathers
// everything in a single result; the other fills one path at a time and hands it over once
// something was drawn.
template <class Path> Path PathSubpaths<Path>::opened(const Path& path) {
    using Point = typename Access::Point;
    Path result;
    Point subpathStart{};
    for (int i = 0; i < Access::count(path); ++i) {
        switch (Access::type(path, i)) {
        case KVMoveToElement:
            subpathStart = Access::point(path, i, 0);
            Access::moveTo(result, subpathStart);
            break;
        case KVLineToElement:
        case KVCurveToElement:
            appendPathElement(result, path, i);
            break;
        case KVClosePathElement:
            Access::lineTo(result, subpathStart);
            break;
        }
    }
    return result;
}

template <class Path> std::vector<Path> PathSubpaths<Path>::split(const Path& path) {
    using Point = typename Access::Point;
    std::vector<Path> subpaths;
    Path filling;
    bool draws = false;
    Point subpathStart{};
    for (int i = 0; i < Access::count(path); ++i) {
        switch (Access::type(path, i)) {
        case KVMoveToElement:
            if (draws)
                subpaths.push_back(std::move(filling));
            // Needed in both cases: after the hand-over filling is moved from, and without it a
            // lone move must be discarded.
            filling = Path();
            draws = false;
            subpathStart = Access::point(path, i, 0);
            Access::moveTo(filling, subpathStart);
            break;
        case KVLineToElement:
        case KVCurveToElement:
            appendPathElement(filling, path, i);
            draws = true;
            break;
        case KVClosePathElement:
            // No new path starts here, so a line that follows a close without a move stays in the
            // same path.
            Access::lineTo(filling, subpathStart);
            draws = true;
            break;
        }
    }
    // No move follows the last subpath, so it is handed over here.
    if (draws)
        subpaths.push_back(std::move(filling));
    return subpaths;
}

template class PathSubpaths<KVBezierPath>;
template class PathSubpaths<pf::PlatformPath>;

} // namespace pw
