// One-byte font codes to text: base encodings, the font file's own encoding, Differences
// arrays and ToUnicode maps.
#include "import/pdfresources/PdfSimpleFontCodes.h"

#include "import/pdf/PdfStreamData.h"
#include "import/pdfresources/PdfGlyphNames.h"
#include "platform/graphics/MemoryFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

namespace pw {

namespace {

// Largest embedded font file read for its encoding.
constexpr int64_t MaxFontFileBytes = int64_t{16} << 20;

// The descriptor flag of a font whose glyphs are outside the standard Latin set.
constexpr int SymbolicFlag = 4;

// The standard Latin encoding where it differs from ASCII, by code; other codes above 0x7E
// are not in it.
struct StandardCode {
    int code;
    char16_t character;
};
constexpr StandardCode standardEncoding[] = {
    {0x27, 0x2019}, {0x60, 0x2018}, {0xA1, 0x00A1}, {0xA2, 0x00A2}, {0xA3, 0x00A3}, {0xA4, 0x2044},
    {0xA5, 0x00A5}, {0xA6, 0x0192}, {0xA7, 0x00A7}, {0xA8, 0x00A4}, {0xA9, 0x0027}, {0xAA, 0x201C},
    {0xAB, 0x00AB}, {0xAC, 0x2039}, {0xAD, 0x203A}, {0xAE, 0xFB01}, {0xAF, 0xFB02}, {0xB1, 0x2013},
    {0xB2, 0x2020}, {0xB3, 0x2021}, {0xB4, 0x00B7}, {0xB6, 0x00B6}, {0xB7, 0x2022}, {0xB8, 0x201A},
    {0xB9, 0x201E}, {0xBA, 0x201D}, {0xBB, 0x00BB}, {0xBC, 0x2026}, {0xBD, 0x2030}, {0xBF, 0x00BF},
    {0xC1, 0x0060}, {0xC2, 0x00B4}, {0xC3, 0x02C6}, {0xC4, 0x02DC}, {0xC5, 0x00AF}, {0xC6, 0x02D8},
    {0xC7, 0x02D9}, {0xC8, 0x00A8}, {0xCA, 0x02DA}, {0xCB, 0x00B8}, {0xCD, 0x02DD}, {0xCE, 0x02DB},
    {0xCF, 0x02C7}, {0xD0, 0x2014}, {0xE1, 0x00C6}, {0xE3, 0x00AA}, {0xE8, 0x0141}, {0xE9, 0x00D8},
    {0xEA, 0x0152}, {0xEB, 0x00BA}, {0xF1, 0x00E6}, {0xF5, 0x0131}, {0xF8, 0x0142}, {0xF9, 0x00F8},
    {0xFA, 0x0153}, {0xFB, 0x00DF}};

// Only the codes in the table are written. Codes that read as ASCII get no entry, so a code
// missing from the map is not necessarily one the font lacks.
void addStandardEncoding(PdfToUnicodeMap& map) {
    for (const StandardCode& entry : standardEncoding)
        map[uint32_t(entry.code)] = QString(QChar(entry.character));
}

// A name without a known text leaves any earlier entry for the code in place.
void addGlyphName(PdfToUnicodeMap& map, int code, QStringView glyphName) {
    if (code < 0 || code > 0xFF)
        return;
    if (const std::optional<QString> text = textOfGlyphName(glyphName))
        map[uint32_t(code)] = *text;
}

// "Differences": a code, then the glyph names of that code and the ones after it, then
// another code, and so on.
void addDifferences(PdfToUnicodeMap& map, QPDFObjectHandle differences) {
    if (!differences.isArray())
        return;
    // Names that come before the first code have no place and are skipped.
    long long code = -1;
    for (QPDFObjectHandle item : differences.aitems()) {
        // Example: 65 /A /B 200 /x names the codes 65, 66 and 200. A code above 0xFF is cut to
        // 0x100 before it is narrowed to int, and addGlyphName then ignores it. The leading slash
        // of the name is dropped.
        if (item.isInteger())
            code = item.getIntValue();
        else if (item.isName() && code >= 0)
            addGlyphName(map, int(std::min<long long>(code++, 0x100)),
                         QString::fromStdString(item.getName().substr(1)));
    }
}

// The older Type 1 entry is preferred, and the compact one counts only when its subtype is Type1C.
// The null object returned otherwise fails the caller's stream test.
QPDFObjectHandle embeddedType1File(QPDFObjectHandle descriptor) {
    if (!descriptor.isDictionary())
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle file = descriptor.getKey("/FontFile");
    if (file.isStream())
        return file;
    file = descriptor.getKey("/FontFile3");
    if (file.isStream() && file.getDict().getKey("/Subtype").isNameAndEquals("/Type1C"))
        return file;
    return QPDFObjectHandle::newNull();
}

// These charmaps are looked up by the font's own character codes, while a Unicode charmap would
// answer a different question.
bool isAdobeEncoding(FT_Encoding encoding) {
    return encoding == FT_ENCODING_ADOBE_CUSTOM || encoding == FT_ENCODING_ADOBE_STANDARD ||
           encoding == FT_ENCODING_ADOBE_EXPERT || encoding == FT_ENCODING_ADOBE_LATIN_1;
}

std::map<int, QString> glyphNamesOfFace(FT_Face face) {
    std::map<int, QString> names;
    if (!FT_HAS_GLYPH_NAMES(face))
        return names;
    // The first Adobe charmap that can be selected is used and the rest are ignored. It has to be
    // selected first, because FT_Get_Char_Index searches the active charmap.
    for (int i = 0; i < face->num_charmaps; ++i) {
        if (!isAdobeEncoding(face->charmaps[i]->encoding) ||
            FT_Set_Charmap(face, face->charmaps[i]) != 0)
            continue;
        for (int code = 0; code <= 0xFF; ++code) {
            // Glyph 0 stands for a missing glyph, so such codes get no name.
            const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(code));
            char name[128] = {};
            if (glyph != 0 && FT_Get_Glyph_Name(face, glyph, name, sizeof name) == 0 && name[0])
                names[code] = QString::fromLatin1(name);
        }
        break;
    }
    return names;
}

} // namespace

// Every failure gives an empty map, which simpleFontCodeMap takes to mean that the font file has
// no encoding to offer.
std::map<int, QString> builtInGlyphNames(QPDFObjectHandle font) {
    QPDFObjectHandle file = embeddedType1File(font.getKey("/FontDescriptor"));
    if (!file.isStream())
        return {};
    // The face belongs to this object, which must live until the names are copied out.
    const std::unique_ptr<pf::MemoryFontFace> opened =
        pf::MemoryFontFace::of(PdfStreamData::decoded(file, MaxFontFileBytes).bytes);
    return opened ? glyphNamesOfFace(opened->face()) : std::map<int, QString>();
}

// The sources are applied from weakest to strongest, each overwriting the one before: base
// encoding, Differences, then ToUnicode. Changing the order would change which text wins for a
// code.
std::optional<PdfToUnicodeMap> simpleFontCodeMap(QPDFObjectHandle font,
                                                 std::optional<PdfToUnicodeMap> toUnicode) {
    // A composite font's codes are not limited to one byte, so its map is passed through
    // untouched.
    if (font.getKey("/Subtype").isNameAndEquals("/Type0"))
        return toUnicode;
    PdfToUnicodeMap map;
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    // The encoding is either a name itself or a dictionary that may name its base.
    QPDFObjectHandle base = encoding.isDictionary() ? encoding.getKey("/BaseEncoding") : encoding;
    if (base.isNameAndEquals("/StandardEncoding")) {
        addStandardEncoding(map);
    } else if (!base.isName()) {
        // No base is named, so the font file's own encoding is asked first.
        const std::map<int, QString> builtIn = builtInGlyphNames(font);
        for (const auto& [code, name] : builtIn)
            addGlyphName(map, code, name);
        QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
        QPDFObjectHandle flags =
            descriptor.isDictionary() ? descriptor.getKey("/Flags") : QPDFObjectHandle::newNull();
        // Missing flags count as not symbolic. The standard encoding is assumed only when the file
        // gave no names and the font is not marked symbolic, because a symbol font's codes would
        // turn into wrong letters.
        const bool symbolic = flags.isInteger() && (flags.getIntValue() & SymbolicFlag);
        if (builtIn.empty() && !symbolic)
            addStandardEncoding(map);
    }
    if (encoding.isDictionary())
        addDifferences(map, encoding.getKey("/Differences"));
    // An entry that is empty or a lone null character carries no text, so it must not replace what
    // the encoding gave.
    if (toUnicode)
        for (const auto& [code, text] : *toUnicode)
            if (code <= 0xFF && !text.isEmpty() && text != QString(QChar(0)))
                map[code] = text;
    // A map without entries is returned as nothing, so the caller can tell that no code was
    // resolved.
    if (map.empty())
        return std::nullopt;
    return map;
}

} // namespace pw
