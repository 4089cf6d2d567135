// The kinds of path elements, numbered as documents store them.
#pragma once

#include <optional>

namespace pf {

enum class PathElementType : int { MoveTo = 0, LineTo = 1, CurveTo = 2, ClosePath = 3 };

// The kind of a stored code; nothing for a code outside 0..3, which names no element.
constexpr std::optional<PathElementType> pathElementTypeFromCode(long long code) {
    if (code < 0 || code > 3)
        return std::nullopt;
    return static_cast<PathElementType>(code);
}

} // namespace pf
