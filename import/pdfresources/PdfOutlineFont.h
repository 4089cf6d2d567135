// PdfOutlineFont: a font embedded in the file, its glyphs painted as the outlines the file holds.
#pragma once

#include "import/pdfresources/PdfGlyphWidths.h"
#include "import/pdfresources/PdfPaintedFont.h"
#include "platform/graphics/PlatformPath.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <optional>

namespace pw {

class PdfOutlineFont : public PdfPaintedFont {
public:
    // Most glyphs one string paints; the page's operation budget bounds the rest.
    static constexpr size_t MaxGlyphsPerString = 4096;
    // Largest embedded font file read.
    static constexpr int64_t MaxFontFileBytes = int64_t{16} << 20;

    // The font of a simple (Type 1, compact Type 1, TrueType) or composite (with "Identity-H" or
    // "Identity-V" codes, the latter written top to bottom) font dictionary whose descriptor embeds a file FreeType reads
    // ("FontFile", "FontFile2", "FontFile3"). Each code names its glyph as a PDF reader finds
    // it: a composite font's code is its CID, taken through "CIDToGIDMap"; a simple font's code
    // through its encoding's glyph name, else the file's own encoding, else the TrueType code
    // tables. Nothing for any other dictionary.
    static std::shared_ptr<const PdfOutlineFont> read(QPDFObjectHandle font);
    ~PdfOutlineFont() override;

    // Paints the outlines of the glyphs of `codes` as one shape, filled in the fill colour (or
    // pattern), stroked, both or neither as the text render mode asks (and kept for the text
    // object's clip where it clips), each at its place under the font size, the horizontal
    // scaling, the rise and the text matrix, and
    // moves the text matrix past them by the font's widths (the file's advances where the font
    // gives none). Written top to bottom, each glyph is centred under the text's point by its
    // vertical metrics and the text moves down by its vertical advance.
    void show(PdfScanner& scanner, const std::string& codes, KVPDFDatabase& store) const override;

    // Whether the file holds a glyph for the code.
    bool hasGlyph(unsigned code) const { return glyphOf(code) != 0; }
    // The file's glyph number of the code; 0 for none.
    unsigned glyphOf(unsigned code) const;

    struct Face;

private:
    // The glyph's outline in units of the font size; empty for a code without a glyph.
    const pf::PlatformPath& outlineOf(unsigned code) const;
    double advanceOf(unsigned code) const; // in units of the font size, along the line

    std::unique_ptr<Face> _face;
    // Where the code's glyph (in units of the font size) lies from the text's point, in text
    // space; and how far it moves the text, given the spacing after it.
    pf::AffineTransform placeOf(unsigned code, double size, double stretch, double rise) const;
    pf::PointD moveOf(unsigned code, double size, double spacing, double stretch) const;
    // The code's metrics written top to bottom, its vector's x given.
    PdfGlyphWidths::Vertical verticalOf(unsigned code) const;

    int _bytesPerCode = 1;
    bool _vertical = false;
    std::map<unsigned, unsigned> _glyphOfCode; // simple fonts; composite ones map through _cidToGid
    std::optional<std::vector<unsigned>> _cidToGid; // none: the CID is the glyph
    std::optional<PdfGlyphWidths> _widths;
    mutable std::map<unsigned, pf::PlatformPath> _outlines; // by glyph
};

} // namespace pw
