// The text forms of points, sizes and rectangles: "{x, y}", "{w, h}" and "{{x, y}, {w, h}}".
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <optional>
#include <string>
#include <string_view>

namespace pf {

// Written in the C locale whatever the user's, with the shortest digits that read back to the
// same float (so every float round-trips exactly, infinities and NaN included).
std::string stringFromPoint(Point point);
std::string stringFromSize(Size size);
std::string stringFromRect(Rect rect);

// Strict readers of the forms above (spaces around the numbers are allowed); nullopt for any
// other text.
std::optional<Point> pointFromString(std::string_view text);
std::optional<Size> sizeFromString(std::string_view text);
std::optional<Rect> rectFromString(std::string_view text);

} // namespace pf
