// Test paths built from their path strings, and counts of their elements.
#pragma once

#include "geometry/KVBezierPath.h"

#include <string_view>

// The path the text describes; a malformed text gives what was read before the fault.
inline KVBezierPath fromString(std::string_view text) {
    return KVBezierPath::bezierPathFromStringPathDescrition(text);
}

// How many elements of the type the path holds.
inline int countOf(const KVBezierPath& path, KVPathElementType type) {
    int count = 0;
    for (const KVPathElement& element : path.elements())
        count += element.type == type;
    return count;
}
