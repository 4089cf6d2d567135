// Whether an installed font can stand in for a font a PDF file embeds.
#pragma once

#include "import/pdfresources/PdfFont.h"
#include "import/pdfresources/PdfGlyphWidths.h"
#include "import/pdfresources/PdfToUnicodeMap.h"

namespace pw {

// Whether `standIn` sets the codes' text where the page's own font puts it: every code of
// `texts` that has one printable character of text and a width in `widths` advances in `standIn` within
// MaxAdvanceDifference of the em of its width. Metric-compatible families pass (Nimbus Roman for
// Times, Liberation for Arial); a font that shares the name but not the encoding or the design
// (another foundry's "CMEX10"), or a generic substitute, does not. False when no code can be
// compared, or when a code's text is empty (unknown: the stand-in cannot show that glyph).
// `texts` should hold only the codes whose glyphs the file embeds: a subset holds the glyphs the
// page shows.
bool standInKeepsAdvances(const PdfFont& standIn, const PdfGlyphWidths& widths,
                          const PdfToUnicodeMap& texts);

inline constexpr double MaxAdvanceDifference = 0.015;

} // namespace pw
