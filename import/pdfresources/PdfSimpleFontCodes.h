// PdfSimpleFontCodes: the text each code of a one-byte PDF font stands for.
#pragma once

#include "import/pdfresources/PdfToUnicodeMap.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <optional>

namespace pw {

// Glyph names by code of the encoding an embedded Type 1 or compact (CFF) font file carries
// itself; empty for another kind of file, none, or one FreeType cannot read.
std::map<int, QString> builtInGlyphNames(QPDFObjectHandle font);

// The text of the codes 0 to 255 of a simple font dictionary, where it differs from the
// platform's reading of the encoding's name: a "StandardEncoding" base, the font file's own
// encoding when the dictionary names no base (the standard one for a font that is not
// embedded and not symbolic), the glyph names of a "Differences" array, and last the font's
// ToUnicode map, which is the file's own word on its text. Nothing for a composite font or
// when nothing differs.
std::optional<PdfToUnicodeMap> simpleFontCodeMap(QPDFObjectHandle font,
                                                 std::optional<PdfToUnicodeMap> toUnicode);

} // namespace pw
