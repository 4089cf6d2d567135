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
// glyph's CID) takes its descendant's "W" and "DW" (1000 when absent). A stand-in font sets its
// runs to these advances, so they end where the page's own font ends them.
struct PdfGlyphWidths {
    int firstChar = 0;
    std::vector<double> widths;
    int bytesPerCode = 1;
    std::map<unsigned, double> widthsOfCids; // two-byte codes only
    double defaultWidth = 1000.0;            // of a CID missing from widthsOfCids

    // The font's widths; nothing for widths that cannot be read, or a composite font whose codes
    // are not its CIDs.
    static std::optional<PdfGlyphWidths> of(QPDFObjectHandle font);
    // The advance of the codes, in units of the font size; nothing when a code has no width.
    std::optional<double> advanceOf(const std::string& codes) const;
};

} // namespace pw
