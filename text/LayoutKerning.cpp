// Measuring the layout's own kerning by laying a string out with and without it.
#include "text/LayoutKerning.h"

#include <QFont>
#include <QTextLayout>

#include <cmath>
#include <optional>

namespace pw {

namespace {

// A size at which whole pixels keep the font's design metrics apart from rounding.
constexpr int MeasuringPixels = 1000;
// Less than this is the arithmetic of the carets, not kerning.
constexpr double RoundingPixels = 1e-3;
// What sets a character's attribute apart from the next one's, in points: too little to see.
constexpr double ApartPoints = 1e-3;

// Where the caret stands before each unit of `string`, and after the last one.
std::vector<double> caretPlaces(const QString& string, const QFont& font) {
    QTextLayout layout(string, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<double> places(size_t(string.size()) + 1, 0.0);
    if (!line.isValid())
        return places;
    for (int i = 0; i <= string.size(); ++i)
        places[size_t(i)] = line.cursorToX(i);
    return places;
}

QFont measuringFont(const pf::TextAttributes& attributes, bool kerning) {
    QFont font;
    if (!attributes.fontFamily.isEmpty())
        font.setFamilies({attributes.fontFamily});
    if (!attributes.fontFace.isEmpty())
        font.setStyleName(attributes.fontFace);
    font.setPixelSize(MeasuringPixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(kerning);
    // Letter spacing turns ligatures off in the layout: measured as laid out.
    if (attributes.kern != 0.0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    return font;
}

// For each UTF-16 unit: how much farther the next character starts than the glyph's own
// advance puts it when the whole string has one font, in points at the attributes' size.
std::vector<double> layoutKerning(const QString& string, const pf::TextAttributes& attributes) {
    std::vector<double> kerning(size_t(string.size()), 0.0);
    // Right-to-left text is left as it is: its carets run the other way.
    if (string.isEmpty() || string.isRightToLeft())
        return kerning;
    const std::vector<double> kerned = caretPlaces(string, measuringFont(attributes, true));
    const std::vector<double> plain = caretPlaces(string, measuringFont(attributes, false));
    const double toPoints = attributes.fontSize / MeasuringPixels;
    for (int start = 0; start < string.size();) {
        const bool pair = string.at(start).isHighSurrogate() && start + 1 < string.size() &&
                          string.at(start + 1).isLowSurrogate();
        const int end = start + (pair ? 2 : 1);
        const double extra = (kerned[size_t(end)] - kerned[size_t(start)]) -
                             (plain[size_t(end)] - plain[size_t(start)]);
        if (std::abs(extra) > RoundingPixels)
            for (int unit = start; unit < end; ++unit)
                kerning[size_t(unit)] = extra * toPoints;
        start = end;
    }
    return kerning;
}

// The kern attribute of each unit, as spacedText gives it.
std::vector<double> kernAttributes(const QString& string, const pf::TextAttributes& attributes,
                                   const std::vector<double>& spaces) {
    const std::vector<double> own = layoutKerning(string, attributes);
    std::vector<double> kerns(size_t(string.size()), 0.0);
    std::optional<double> next;
    for (int end = int(string.size()); end > 0;) {
        int start = end - 1;
        if (start > 0 && string.at(start).isLowSurrogate() &&
            string.at(start - 1).isHighSurrogate())
            --start;
        const auto last = size_t(end - 1);
        double kern = spaces[last];
        if (next && spaces[last] - own[last] == *next)
            kern = *next;
        else if (next && kern == *next && own[last] != 0.0)
            kern += ApartPoints;
        for (int unit = start; unit < end; ++unit)
            kerns[size_t(unit)] = kern;
        next = kern;
        end = start;
    }
    return kerns;
}

} // namespace

pf::AttributedString spacedText(const QString& string, const pf::TextAttributes& attributes,
                                const std::vector<double>& spaces) {
    const std::vector<double> kerns = kernAttributes(string, attributes, spaces);
    pf::AttributedString text;
    for (int i = 0; i < string.size(); ++i) {
        pf::TextAttributes character = attributes;
        character.kern = kerns[size_t(i)];
        text.append(string.mid(i, 1), character);
    }
    return text;
}

} // namespace pw
