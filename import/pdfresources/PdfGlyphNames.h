// PdfGlyphNames: the text a PostScript glyph name stands for.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace pw {

// The text of a glyph name as fonts and encodings name their glyphs: a name of the Adobe
// Glyph List ("fi" is U+FB01, "minus" U+2212, "quoteright" U+2019), "uniXXXX" with one or more
// groups of four hexadecimal digits, or "uXXXX" to "uXXXXXX". A suffix after a period is
// dropped ("a.sc" is "a") and the parts of a name joined by underscores ("f_f_i") are read one
// by one. Nothing for a name none of these read (".notdef", "g123").
std::optional<QString> textOfGlyphName(QStringView name);

} // namespace pw
