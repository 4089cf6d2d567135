// A path through points joined by straight lines, for tests that need simple outlines.
#pragma once

#include "geometry/KVBezierPath.h"

#include <initializer_list>

namespace pwtest {

inline KVBezierPath polylinePath(std::initializer_list<pf::Point> points, bool closed) {
    KVBezierPath path;
    bool first = true;
    for (pf::Point p : points) {
        if (first)
            path.moveToPoint(p);
        else
            path.lineToPoint(p);
        first = false;
    }
    if (closed)
        path.closePath();
    return path;
}

} // namespace pwtest
