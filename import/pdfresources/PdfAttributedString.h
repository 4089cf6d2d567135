// PdfAttributedString: the text of one text-showing operator with the font and the character
// spacing it is shown with.
#pragma once

#include "import/pdfresources/PdfFont.h"
#include "platform/graphics/Size.h"

#include <QString>

#include <optional>
#include <vector>

namespace pw {

// Both attributes cover the whole string. The kerning is extra space after every character, in
// points of the font's size; it may be negative. The word spacing is more space after each
// space (U+0020), in the same points. A pair kern is more space after one character only (the
// shift a kerned array of strings puts between two of them), in the same points.
class PdfAttributedString {
public:
    struct PairKern {
        int index = 0; // the UTF-16 unit the space follows: a character's last unit
        float space = 0.0f;
        friend bool operator==(const PairKern&, const PairKern&) = default;
    };

    PdfAttributedString() = default;
    explicit PdfAttributedString(QString string) : _string(std::move(string)) {}

    const QString& string() const { return _string; }
    bool isEmpty() const { return _string.isEmpty(); }
    // Characters (code points), each of which takes the kerning once.
    int characterCount() const;

    const std::optional<PdfFont>& font() const { return _font; }
    void setFont(const PdfFont& font) { _font = font; }
    float kerning() const { return _kerning; }
    void setKerning(float kerning) { _kerning = kerning; }
    float wordSpacing() const { return _wordSpacing; }
    void setWordSpacing(float spacing) { _wordSpacing = spacing; }
    int spaceCount() const { return int(_string.count(QLatin1Char(' '))); }
    // In increasing order of their indexes, each below the string's length.
    const std::vector<PairKern>& pairKerns() const { return _pairKerns; }
    void setPairKerns(std::vector<PairKern> kerns) { _pairKerns = std::move(kerns); }
    // All the space after the character at the UTF-16 unit `index`: its kerning, its pair
    // kern and, for a space, the word spacing.
    float spaceAfter(int index) const;

    // Width: the string's glyph advances plus the kerning after each character, the pair kerns
    // and the word spacing after each space. Height: the font's line height. Without a font the system font
    // of 12 points measures it.
    pf::Size size() const;

    friend bool operator==(const PdfAttributedString&, const PdfAttributedString&) = default;

private:
    QString _string;
    std::optional<PdfFont> _font;
    float _kerning = 0.0f;
    float _wordSpacing = 0.0f;
    std::vector<PairKern> _pairKerns;
};

} // namespace pw
