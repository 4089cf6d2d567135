// PdfKeptFont: a font the file embeds, kept with the drawing so that its text stays text.
#pragma once

#include "import/pdfresources/PdfCodeSet.h"
#include "import/pdfresources/PdfOutlineFont.h"
#include "import/pdfresources/PdfToUnicodeMap.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QString>

#include <optional>

namespace pw {

// The embedded program of a simple font (Type 1, bare CFF, TrueType or OpenType) or of a
// composite one with two-byte identity codes (TrueType or OpenType), kept (pf::KeptFonts) under
// a family of its own, with the text of each code that the kept font sets as the very glyph the
// file draws.
struct PdfKeptFont {
    QString family;
    // The text of each code the family sets alike: the code's own text, or the ligature
    // character the font gives that glyph ("fi" as U+FB01).
    PdfToUnicodeMap texts;
    // The codes in `texts`: a string with any other code is drawn by its outlines.
    PdfCodeSet settable;

    // The kept font of a font dictionary whose descriptor (a composite font's descendant's)
    // embeds a program of those kinds ("FontFile", "FontFile2", or "FontFile3" of kind
    // "Type1C" or "OpenType"), given the text the import reads for each code whose glyph
    // `outlines` holds (empty where it knows none). A TrueType or OpenType program is kept with
    // a character map of those texts' characters alone, each to its code's glyph (the first
    // code of a character keeping it), and the file's widths as those glyphs' advances.
    // Nothing, with the reason in *refusal, when the program is of another kind, cannot be
    // kept, or sets none of the codes' texts as the file draws them.
    static std::optional<PdfKeptFont> of(QPDFObjectHandle font, const PdfToUnicodeMap& codeTexts,
                                         const PdfOutlineFont& outlines, QString* refusal);
};

} // namespace pw
