// Editing helpers over attributed strings: substrings, replacement and attribute changes.
#pragma once

#include "text/LayoutManager.h"

#include "platform/services/AttributedString.h"

#include <functional>

namespace pw {

// Ranges are clamped into the string.
pf::AttributedString attributedSubstring(const pf::AttributedString& string, TextRange range);
// `string` with the characters in `range` replaced by `replacement`.
pf::AttributedString replacingCharacters(const pf::AttributedString& string, TextRange range,
                                         const pf::AttributedString& replacement);
// The attributes a plain text typed over `range` takes: those of the first replaced character,
// else of the character before the range, else of the first character, else the defaults.
pf::TextAttributes typingAttributes(const pf::AttributedString& string, TextRange range);
// `string` with `change` applied to the attributes of every character in `range`.
pf::AttributedString changingAttributes(const pf::AttributedString& string, TextRange range,
                                        const std::function<void(pf::TextAttributes&)>& change);

} // namespace pw
