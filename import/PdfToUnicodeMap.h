// PdfToUnicodeMap: a font's ToUnicode map, from a character code to the text it stands for.
#pragma once

#include <QString>

#include <cstdint>
#include <map>

namespace pw {

using PdfToUnicodeMap = std::map<uint32_t, QString>;

} // namespace pw
