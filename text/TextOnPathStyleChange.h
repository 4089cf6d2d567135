// styleWithChangedTextOnPath: the copy of a style that every text-on-path change commits.
#pragma once

#include "text/TextOnPath.h"

#include <functional>
#include <memory>

class plAttribute;

namespace pw {

// A copy of `style` whose text on path (a copy of the style's) has had `change` applied, for
// the edit layer to put in the style's place; nullptr, and nothing called, when the style has
// no text on path of ours. The style itself is left as it was.
std::shared_ptr<plAttribute> styleWithChangedTextOnPath(
    const plAttribute& style, const std::function<void(TextOnPath&)>& change);

} // namespace pw
