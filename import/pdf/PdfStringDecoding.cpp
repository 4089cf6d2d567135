// The text of a shown PDF string: single-byte codes through the font's code map where it has
// them, else by the encoding's table; "Identity-H" through the font's ToUnicode map.
#include "import/conversion/KVPDFDatabase.h"
#include "import/pdfresources/PdfResourceLoaders.h"
#include "platform/services/Logging.h"

#include <array>
#include <cstdint>

namespace pw {

namespace {

// Mac OS Roman, bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> macRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Windows code page 1252, bytes 0x80 to 0x9F (the rest is Latin-1); the five bytes the code
// page leaves undefined keep their C1 control characters.
constexpr std::array<char16_t, 32> windowsLatin1C1 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t characterOf(uint8_t byte, int encoding) {
    if (byte < 0x80)
        return byte;
    if (encoding == KVPDFDatabase::EncodingWindowsLatin1)
        return byte < 0xA0 ? windowsLatin1C1[byte - 0x80] : char16_t(byte);
    return macRomanHigh[byte - 0x80];
}

// A one-byte code's text: the font's code map first, the encoding's table for the rest.
QString textOfByte(uint8_t byte, int encoding, const PdfToUnicodeMap* map) {
    if (map)
        if (const auto mapped = map->find(byte); mapped != map->end())
            return mapped->second;
    return QString(QChar(characterOf(byte, encoding)));
}

// Each character with its number, for tracing a font's map; off unless debug lines are on.
void logCharacters(const QString& text) {
    if (!pf::isDebugLogEnabled())
        return;
    for (const QChar character : text)
        pf::logDebug(QStringLiteral("%1 - %2").arg(character).arg(character.unicode()));
}

// Two bytes per code, high byte first; an odd last byte is no code. Code 0 is a glyph like any
// other (a string runs to its length); unmapped, it is the font's empty glyph and gives no text.
std::optional<QString> decodedThroughMap(const std::string& bytes, const PdfToUnicodeMap* map) {
    if (!map)
        return std::nullopt;
    QString text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const uint32_t code = uint32_t(uint8_t(bytes[i])) << 8 | uint8_t(bytes[i + 1]);
        const auto found = map->find(code);
        if (code == 0 && found == map->end())
            continue;
        const bool mapped =
            found != map->end() && !found->second.isEmpty() && found->second != QString(QChar(0));
        text += mapped ? found->second : QStringLiteral("X");
    }
    logCharacters(text);
    return text;
}

} // namespace

QString textOfSimpleCode(uint8_t code, bool windowsLatin1, const PdfToUnicodeMap* map) {
    return textOfByte(code,
                      windowsLatin1 ? KVPDFDatabase::EncodingWindowsLatin1
                                    : KVPDFDatabase::EncodingMacRoman,
                      map);
}

std::optional<QString> decodePDFString(const std::string& bytes, const KVPDFDatabase& store) {
    const int encoding = store.encoding();
    if (encoding == KVPDFDatabase::EncodingToUnicodeMap)
        return decodedThroughMap(bytes, store.currentCmap());
    const PdfToUnicodeMap* map = store.currentCmap();
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    // A string runs to its length: code 0 is a glyph (TeX's minus sign); without a map entry
    // it has no text of its own.
    for (const char byte : bytes) {
        if (byte == 0 && !(map && map->contains(0)))
            continue;
        text += textOfByte(static_cast<uint8_t>(byte), encoding, map);
    }
    return text;
}

} // namespace pw
