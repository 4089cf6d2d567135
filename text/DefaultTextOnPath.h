// defaultTextOnPathString: the text a new text on a path starts with.
#pragma once

#include "platform/services/AttributedString.h"

namespace pw {

// "Lorem Ipsum" in "Gill Sans" at 24 points, or in the family fontconfig matches it with when
// that font is not installed.
pf::AttributedString defaultTextOnPathString();

} // namespace pw
