// PathScanLine: where one horizontal line runs inside a path, from the exact crossings.
#pragma once

#include "platform/graphics/PlatformPath.h"

#include <vector>

namespace pw {

// The inside of a path along the line at `y`, as sorted, disjoint, half-open runs
// [start, end): x lies in a run exactly when the path contains (x, y) under its own winding
// rule. Made in one pass over the path's elements; each query is a binary search.
class PathScanLine {
public:
    struct Run {
        double start = 0.0;
        double end = 0.0;
        friend bool operator==(const Run&, const Run&) = default;
    };

    PathScanLine(const pf::PlatformPath& path, double y);

    const std::vector<Run>& runs() const& { return _runs; }
    const std::vector<Run>& runs() && = delete;
    // The run holding x, or nullptr.
    const Run* runAt(double x) const;
    // The first run that ends after x (the one holding x, or the next one), or nullptr.
    const Run* runEndingAfter(double x) const;

private:
    std::vector<Run> _runs;
};

} // namespace pw
