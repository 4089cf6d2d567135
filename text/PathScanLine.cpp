// Inside runs of a path along a horizontal line.
#include "text/PathScanLine.h"

#include <algorithm>

namespace pw {

// A point counts the crossings to its right, so between the crossings i and i + 1 the winding
// is the sum of the directions from i + 1 on: accumulate from the right.
PathScanLine::PathScanLine(const pf::PlatformPath& path, double y) {
    const std::vector<pf::PlatformPath::Crossing> crossings = path.horizontalCrossings(y);
    const bool evenOdd = path.windingRule() == pf::WindingRule::EvenOdd;
    int winding = 0;
    int count = 0;
    // Runs found from the right, reversed at the end.
    for (size_t i = crossings.size(); i-- > 1;) {
        winding += crossings[i].direction;
        ++count;
        const bool inside = evenOdd ? (count % 2) != 0 : winding != 0;
        const double start = crossings[i - 1].x;
        const double end = crossings[i].x;
        if (!inside || !(end > start))
            continue;
        if (!_runs.empty() && _runs.back().start == end)
            _runs.back().start = start;
        else
            _runs.push_back({start, end});
    }
    std::reverse(_runs.begin(), _runs.end());
}

const PathScanLine::Run* PathScanLine::runEndingAfter(double x) const {
    const auto it = std::upper_bound(_runs.begin(), _runs.end(), x,
                                     [](double value, const Run& run) { return value < run.end; });
    return it == _runs.end() ? nullptr : &*it;
}

const PathScanLine::Run* PathScanLine::runAt(double x) const {
    const Run* run = runEndingAfter(x);
    return run && run->start <= x ? run : nullptr;
}

} // namespace pw
