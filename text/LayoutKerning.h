// Spacing text exactly: the layout's own kerning taken into account.
#pragma once

#include "platform/services/AttributedString.h"

#include <vector>

namespace pw {

// `string` with `attributes`, each character followed by `spaces[i]` points (at the
// attributes' size) beyond its glyph's own advance in the layout of text boxes, through its
// kern attribute. That layout kerns the font's pairs of its own accord, but only between
// characters of equal attributes: a character takes the pair's kerning into its attribute when
// it then shares the next one's, and else keeps an attribute of its own (a thousandth of a
// point apart where it would happen to be equal). Both units of a character outside the basic
// plane take the space of its last unit. Main thread only.
pf::AttributedString spacedText(const QString& string, const pf::TextAttributes& attributes,
                                const std::vector<double>& spaces);

} // namespace pw
