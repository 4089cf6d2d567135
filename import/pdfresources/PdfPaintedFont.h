// PdfPaintedFont: a font whose shown strings are painted as shapes in place of text.
#pragma once

#include <string>

class KVPDFDatabase;

namespace pw {

class PdfScanner;

class PdfPaintedFont {
public:
    virtual ~PdfPaintedFont() = default;

    // Paints the glyphs of `codes` into `store` at its text matrix and moves the text matrix past
    // them by their widths, the character spacing and the word spacing, stretched by the
    // horizontal scaling.
    virtual void show(PdfScanner& scanner, const std::string& codes, KVPDFDatabase& store) const = 0;
};

} // namespace pw
