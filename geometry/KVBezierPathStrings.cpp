// KVBezierPath: writing and reading the path string.
#include "geometry/KVBezierPath.h"

#include "geometry/PathString.h"

// Converts a path to and from its text form, leaving the format to the pw functions.
std::string KVBezierPath::stringPathDescription() const {
    return pw::writePathString(*this);
}

KVBezierPath KVBezierPath::bezierPathFromStringPathDescrition(std::string_view text) {
    KVBezierPath path;
    const auto error = pw::readPathString(text, path, [](float x, float y) {
        return pf::Point{x, y};
    });
    // An error is only logged; the caller still gets the path as the reader left it.
    if (error)
        pw::logPathStringError(*error);
    return path;
}
