// The status line's look of the keys a tool's message names.
#pragma once

#include "platform/services/AttributedString.h"

namespace pw {

// The text with every key symbol "⌘", "⌥", "⇧", "↩", "⌦" and "ctrl" (exact, case-sensitive)
// replaced by the key's name here: "Ctrl", "Alt", "Shift", "Enter", "Del" and "Super"; symbols
// written together become names joined by "+". The names are in the bold small system font at
// half-opaque black, the rest in the default attributes.
pf::AttributedString attributedStringDecoratedForStatusBar(const QString& text);

} // namespace pw
