// Measuring the text of a text-showing operator.
#include "import/pdfresources/PdfAttributedString.h"

#include <algorithm>

namespace pw {

// Measures a string with its extra spacing, taking a surrogate pair as one character: size() sums
// the spacing over the whole string, and spaceAfter() gives the part at one unit.
int PdfAttributedString::characterCount() const {
    int count = 0;
    for (int i = 0; i < _string.size(); ++i) {
        if (_string.at(i).isHighSurrogate() && i + 1 < _string.size() &&
            _string.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// The two units of a surrogate pair get the same space, as they make one character.
float PdfAttributedString::spaceAfter(int index) const {
    if (index + 1 < _string.size() && _string.at(index).isHighSurrogate() &&
        _string.at(index + 1).isLowSurrogate())
        return spaceAfter(index + 1);
    float space = _kerning;
    // The binary search relies on the pair kerns being sorted by index. It stops at the first one
    // at or after the unit, hence the equality check that follows.
    const auto kern = std::lower_bound(
        _pairKerns.begin(), _pairKerns.end(), index,
        [](const PairKern& kern, int unit) { return kern.index < unit; });
    if (kern != _pairKerns.end() && kern->index == index)
        space += kern->space;
    if (_string.at(index) == QLatin1Char(' '))
        space += _wordSpacing;
    return space;
}

// With kerning 1 and word spacing 2, "a b" adds 3 * 1 + 1 * 2 = 5 to its glyph advances.
pf::Size PdfAttributedString::size() const {
    const PdfFont font = _font ? *_font : PdfFont::systemFontOfSize(12.0);
    double width = font.widthOfString(_string) + double(_kerning) * characterCount() +
                   double(_wordSpacing) * spaceCount();
    for (const PairKern& kern : _pairKerns)
        width += double(kern.space);
    return {static_cast<float>(width), static_cast<float>(font.lineHeight())};
}

} // namespace pw
