// The status line's look of the key symbols in a tool's message.
#pragma once

#include "platform/services/AttributedString.h"

namespace pw {

// The text with every occurrence of "⌘", "⌥", "⇧", "↩", "⌦" and "ctrl" (exact, case-sensitive)
// in the bold small system font at half-opaque black; the rest in the default attributes.
pf::AttributedString attributedStringDecoratedForStatusBar(const QString& text);

} // namespace pw
