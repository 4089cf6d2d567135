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

} // namespace pf
