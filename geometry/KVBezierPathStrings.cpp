// KVBezierPath: writing and reading the path string.
#include "geometry/KVBezierPath.h"

#include "geometry/PathString.h"

std::string KVBezierPath::stringPathDescription() const {
    return writePathString(*this);
}

KVBezierPath KVBezierPath::bezierPathFromStringPathDescrition(std::string_view text) {
    KVBezierPath path;
    const auto error = readPathString(text, path, [](float x, float y) { return pf::Point{x, y}; });
    if (error)
        logPathStringError(*error);
    return path;
}
