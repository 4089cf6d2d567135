// The text half of the PDF store: fonts by resource name, and recording shown strings.
#include "import/conversion/KVPDFDatabase.h"

#include "import/pdfresources/FontLocator.h"
#include "platform/services/Localization.h"

#include <cmath>

namespace {

// The name without a subset tag: "ABCDEF+Name" gives "Name"; a name with no "+" or with more
// than one is kept whole.
QString withoutSubsetTag(const QString& baseFontName) {
    const QStringList parts = baseFontName.split(QLatin1Char('+'));
    return parts.size() == 2 ? parts[1] : baseFontName;
}

int encodingNumberOf(const QString& encoding) {
    if (encoding == QLatin1String("WinAnsiEncoding"))
        return KVPDFDatabase::EncodingWindowsLatin1;
    // Two-byte codes read through the map, whichever way the text runs.
    if (encoding == QLatin1String("Identity-H") || encoding == QLatin1String("Identity-V"))
        return KVPDFDatabase::EncodingToUnicodeMap;
    return KVPDFDatabase::EncodingMacRoman;
}

double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

void KVPDFDatabase::appendFont(const QString& baseFontName, const QString& name,
                               const QString& encoding, std::optional<pw::PdfToUnicodeMap> cmap,
                               int descriptorFlags) {
    QString fontName = withoutSubsetTag(baseFontName);
    if (encodingNumberOf(encoding) == EncodingToUnicodeMap && !cmap)
        addError(pf::localizedString("Unsupported %1 font subset without ToUnicode table")
                     .arg(fontName));
    if (!pw::PdfFont::fontWithName(fontName, 1.0)) {
        const QString substitute =
            pw::FontLocator::standardFontStandingFor(fontName, descriptorFlags);
        addError(pf::localizedString("Font %1 not found: substituted with %2")
                     .arg(fontName, substitute));
        fontName = substitute;
    }
    // A map left from an earlier font of the same name would decode this one's codes wrongly.
    if (cmap)
        _cmapsDictionary[name] = std::make_shared<const pw::PdfToUnicodeMap>(std::move(*cmap));
    else
        _cmapsDictionary.erase(name);
    _widthsDictionary.erase(name);
    _paintedFonts.erase(name);
    _textOutlines.erase(name);
    _encodingDictionary[name] = encoding;
    _fontDictionary[name] = fontName;
}

void KVPDFDatabase::appendPaintedFont(std::shared_ptr<const pw::PdfPaintedFont> font,
                                    const QString& name) {
    _paintedFonts[name] = std::move(font);
}

void KVPDFDatabase::appendOutlinesOfText(const QString& name,
                                         std::shared_ptr<const pw::PdfPaintedFont> outlines,
                                         pw::PdfCodeSet settable) {
    _textOutlines[name] = std::make_shared<const TextOutlines>(
        TextOutlines{std::move(outlines), std::move(settable)});
}

const pw::PdfPaintedFont* KVPDFDatabase::paintedFontFor(std::string_view codes) const {
    if (_currentFont.painted)
        return _currentFont.painted.get();
    const TextOutlines* textOutlines = _currentFont.textOutlines.get();
    if (!textOutlines)
        return nullptr;
    // Text set as text is only filled (or invisible): the outlines stroke and clip.
    if (_currentGraphicState.textIsStroked() || _currentGraphicState.textClips())
        return textOutlines->outlines.get();
    return textOutlines->settable.containsAll(codes) ? nullptr : textOutlines->outlines.get();
}

void KVPDFDatabase::appendFontWidths(const QString& name, pw::PdfGlyphWidths widths) {
    _widthsDictionary[name] = std::make_shared<const pw::PdfGlyphWidths>(std::move(widths));
}

void KVPDFDatabase::setFont(const QString& name, float size) {
    if (const auto painted = _paintedFonts.find(name); painted != _paintedFonts.end()) {
        _currentFont.painted = painted->second;
        _currentGraphicState.setFontSize(size);
        return;
    }
    const auto font = _fontDictionary.find(name);
    if (font == _fontDictionary.end())
        return;
    _currentFont.painted = nullptr;
    _currentFont.encoding = encodingNumberOf(_encodingDictionary[name]);
    const auto cmap = _cmapsDictionary.find(name);
    _currentFont.cmap = cmap != _cmapsDictionary.end() ? cmap->second : nullptr;
    const auto widths = _widthsDictionary.find(name);
    _currentFont.widths = widths != _widthsDictionary.end() ? widths->second : nullptr;
    const auto textOutlines = _textOutlines.find(name);
    _currentFont.textOutlines =
        textOutlines != _textOutlines.end() ? textOutlines->second : nullptr;
    _currentGraphicState.setFontName(font->second);
    _currentGraphicState.setFontSize(size);
}

void KVPDFDatabase::reportTextThatCannotClip() {
    addError(pf::localizedString(
        "Text kept as text cannot clip: what it clips was imported unclipped."));
}

// The string is laid out in the snapshot's font at the font scale L, so one text-space unit is
// L / s layout points (s being the font size). The record's text matrix maps the layout into
// text space, stretched by the horizontal scaling, and on through the text matrix; the live
// text matrix then moves past the string as PDF moves it: by the glyph advances at size s, the
// character spacing after each character and the word spacing after each word space, all
// stretched, in text space. Text outside a text object starts at the identity. Given the page's
// own advance of the string, the kerning grows or shrinks so that the string fills just that
// advance. The word spacing goes onto the string's spaces when they are the codes that take it,
// else it is spread with the kerning. The pair kerns follow their own characters, in layout
// points, and the live text matrix moves past them too.
void KVPDFDatabase::appendText(std::optional<double> codesAdvance, int wordSpaces,
                               std::vector<pw::PdfAttributedString::PairKern> pairKerns) {
    if (_pageScan->isRecordingStopped())
        return;
    KVPDFGraphicState& live = _currentGraphicState;
    if (live.textClips())
        reportTextThatCannotClip();
    if (!live.textMatrix())
        live.setTextMatrix(pf::AffineTransform{});
    const pf::AffineTransform textMatrix = *live.textMatrix();
    KVPDFGraphicState snapshot = live;

    const pw::PdfFont font = snapshot.font();
    // Text-space units per layout point: s / L, negative for a negative font size (a mirror).
    const double textPerLayout = finiteOrZero(double(snapshot.fontSize()) / font.pointSize());
    const double stretch = finiteOrZero(_textSpacing.horizontal);
    pw::PdfAttributedString text = snapshot.attributedString().value_or(pw::PdfAttributedString());
    text.setFont(font);
    const int count = text.characterCount();
    const double spacing =
        double(_textSpacing.character) * count + double(_textSpacing.word) * wordSpaces;
    if (textPerLayout != 0.0 && count > 0) {
        const double ownWidth = font.widthOfString(text.string());
        const double glyphWidth =
            codesAdvance ? *codesAdvance * double(snapshot.fontSize()) / textPerLayout : ownWidth;
        const double pageWidth = glyphWidth + spacing / textPerLayout;
        const bool spacesTakeIt = wordSpaces > 0 && text.spaceCount() == wordSpaces;
        const double wordSpacing =
            spacesTakeIt ? finiteOrZero(_textSpacing.word / textPerLayout) : 0.0;
        text.setWordSpacing(static_cast<float>(wordSpacing));
        text.setKerning(static_cast<float>(
            finiteOrZero((pageWidth - ownWidth - wordSpacing * wordSpaces) / count)));
        for (pw::PdfAttributedString::PairKern& kern : pairKerns)
            kern.space = static_cast<float>(finiteOrZero(kern.space * font.pointSize()));
        text.setPairKerns(std::move(pairKerns));
    }
    snapshot.setAttributedString(text);
    const pf::Size measured = text.size();

    // A layout point is moved down by the descender onto the baseline, scaled into text space
    // and stretched, raised by the rise, then mapped by the text matrix.
    pf::AffineTransform matrix =
        pf::AffineTransform::scaling(textPerLayout * stretch, textPerLayout);
    matrix.translate(0.0, font.descender());
    matrix.append(pf::AffineTransform::translation(0.0, finiteOrZero(_textSpacing.rise)));
    matrix.append(textMatrix);
    snapshot.setTextMatrix(matrix);
    snapshot.applyCurrentExtGState();
    record(pw::PdfOperationKind::text, std::move(snapshot));

    live.setBp(pf::PlatformPath());
    const double advance =
        textPerLayout != 0.0 ? double(measured.width) * textPerLayout : spacing;
    live.translateTextMatrix(finiteOrZero(advance * stretch), 0.0);
}
