// The box a text box needs to show all of its text.
#pragma once

#include "platform/graphics/Rect.h"
#include "platform/services/AttributedString.h"

#include <optional>

namespace pw {

struct FittedTextBox {
    pf::Size size;             // the box, as a box growing with its typing gets it
    pf::Point firstBaseline;   // where the first line's baseline starts inside that box
};

// The largest box a text box growing with its typing reaches, in document units.
constexpr float GrowingTextBoxLimit = 8000.0f;

// Lays `text` out in a rectangular box no larger than `limit`, as text inside a shape is laid
// out, and answers the box that holds the lines placed there. None when no line has room.
// Main thread only.
std::optional<FittedTextBox> fitTextBox(const pf::AttributedString& text, pf::Size limit);
// The box a text box growing with its typing gets for `text`: fitTextBox's, at most
// GrowingTextBoxLimit on each side.
std::optional<pf::Size> growingTextBoxSize(const pf::AttributedString& text);

} // namespace pw
