// PdfToUnicodeMap: a font's ToUnicode map, from a character code to the text it stands for.
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

namespace pw {

using PdfToUnicodeMap = std::map<uint32_t, QString>;

// Most entries a map holds: every 2-byte code once.
constexpr int MaxToUnicodeEntries = 65536;

// The map a ToUnicode CMap's text describes: every "beginbfchar" section (source code,
// destination) and every "beginbfrange" section, in both its forms (low, high, first
// destination, the last UTF-16 unit counting up; or low, high and an array of destinations).
// Codes are 1 to 4 bytes written in hexadecimal, destinations UTF-16BE (surrogate pairs and
// several characters, such as "fi", allowed). Entries past MaxToUnicodeEntries, a hexadecimal
// run too long for a code or a destination, and anything else the sections do not expect are
// passed over. Nothing when no entry was read.
std::optional<PdfToUnicodeMap> parseToUnicodeCMap(std::string_view text);

} // namespace pw
