// The ways a path can be painted, numbered as the platform's drawing modes.
#pragma once

namespace pf {

enum class PathDrawingMode : int {
    Fill = 0,
    EOFill = 1,
    Stroke = 2,
    FillStroke = 3,
    EOFillStroke = 4,
};

// The mode of a code; codes outside 0..4 give Fill.
constexpr PathDrawingMode pathDrawingModeFromCode(int code) {
    return code >= 0 && code <= 4 ? static_cast<PathDrawingMode>(code) : PathDrawingMode::Fill;
}

} // namespace pf
