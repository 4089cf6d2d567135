// PdfGlyphWidths: the advances a PDF font gives its codes.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pw {

// A simple font's "FirstChar" and "Widths": the advance of code FirstChar + i is Widths[i]
// thousandths of the font size. A composite font with two-byte identity codes (the code is the
// glyph's CID) takes its descendant's "W" and "DW" (1000 when absent), and for writing top to
// bottom its "W2" and "DW2". A stand-in font sets its runs to these advances, so they end where
// the page's own font ends them.
struct PdfGlyphWidths {
    // How a glyph written top to bottom moves the text and where it lies, in thousandths of the
    // font size: the vertical advance (negative, downward) and the vector from the glyph's own
    // origin to the point the text is at; its x is half the glyph's width where none is given.
    struct Vertical {
        double advance = -1000.0;
        std::optional<double> x;
        double y = 880.0;
    };

    int firstChar = 0;
    std::vector<double> widths;
    int bytesPerCode = 1;
    std::map<unsigned, double> widthsOfCids; // two-byte codes only
    double defaultWidth = 1000.0;            // of a CID missing from widthsOfCids
    std::map<unsigned, Vertical> verticalOfCids; // two-byte codes only
    Vertical defaultVertical;                    // of a CID missing from verticalOfCids

    // The font's widths; nothing for widths that cannot be read, or a composite font whose codes
    // are not its CIDs.
    static std::optional<PdfGlyphWidths> of(QPDFObjectHandle font);
    // The advance of the codes, in units of the font size; nothing when a code has no width.
    std::optional<double> advanceOf(const std::string& codes) const;
    // The advance of one code, of the font's length.
    std::optional<double> advanceOfCode(uint32_t code) const;
    // The CID's metrics written top to bottom, in thousandths of the font size, its x given.
    Vertical verticalOf(unsigned cid) const;
};

} // namespace pw
