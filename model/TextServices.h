// TextServices: what the model asks of the text subsystem, which lives above it.
#pragma once

#include "platform/services/AttributedString.h"

#include <functional>

namespace pw {

// The text subsystem installs its services at start-up; until then the model uses stand-ins that
// need no text layout.
class TextServices {
public:
    using DefaultTextMaker = std::function<pf::AttributedString()>;

    // The text a style's fill text becomes when text fill is turned on with no text: "Lorem
    // ipsum" in "Gill Sans" at 24 points, or in the application's font at 24 points when that
    // font is missing. Never empty.
    static pf::AttributedString defaultText();
    // Replaces the maker of defaultText(); an empty function restores the stand-in.
    static void setDefaultTextMaker(DefaultTextMaker maker);
};

} // namespace pw
