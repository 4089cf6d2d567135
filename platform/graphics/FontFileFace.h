// fontFileFace: the cairo face of the very file Qt read a raw font from, for output that embeds
// fonts. Private to the platform's graphics: its callers speak cairo.
#pragma once

typedef struct _cairo_font_face cairo_font_face_t;
class QRawFont;

namespace pf {

// A FreeType face, without hinting, of the installed font file `font` was read from: its glyph
// numbers and outlines are the font's own, so a PDF or PostScript surface can embed it. Found
// among fontconfig's files of the font's family and told apart by content: an OpenType or
// TrueType file by its "head" table (checksum and dates), another kind (Type 1) by the
// advances of its glyphs. Null when no installed file holds the font, e.g. one Qt was handed
// as bytes. Kept for the process; safe from any thread.
cairo_font_face_t* fontFileFace(const QRawFont& font);

} // namespace pf
