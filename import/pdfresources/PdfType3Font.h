// PdfType3Font: a font whose glyphs are content streams (Type 3), painted glyph by glyph as the
// page paints them.
#pragma once

#include "import/pdfresources/PdfPaintedFont.h"
#include "platform/graphics/AffineTransform.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <string>

class KVPDFDatabase;

namespace pw {

class PdfType3Font : public PdfPaintedFont {
public:
    // Most glyphs one string paints; the page's operation budget bounds the rest.
    static constexpr size_t MaxGlyphsPerString = 4096;

    // The font of a "Type3" font dictionary: its matrix (six finite numbers, [0.001 0 0 0.001
    // 0 0] when absent or ill-formed), its glyph procedures by code (through the "Differences"
    // of its encoding), its widths and its resources. Nothing for any other dictionary.
    static std::shared_ptr<const PdfType3Font> read(QPDFObjectHandle font);

    // Paints the glyphs of `codes` (one byte each) into `store` at the text matrix, each glyph
    // procedure scanned like a form under the font matrix, the font size, the horizontal
    // scaling and the rise, starting in the live fill and stroke colours; the text matrix moves
    // past each glyph by its width with the character and word spacing. A code without a
    // procedure paints nothing but still advances. In the render modes that stroke or clip, the
    // shapes the procedures paint become the glyphs' outline, stroked (and filled) in the text's
    // colours and line style and kept for the text object's clip.
    void show(PdfScanner& scanner, const std::string& codes, KVPDFDatabase& store) const override;

private:
    double advanceOf(unsigned char code) const;

    QPDFObjectHandle _resources;
    pf::AffineTransform _fontMatrix;
    std::map<int, QPDFObjectHandle> _procedures;
    std::map<int, double> _widths; // in glyph space
};

} // namespace pw
