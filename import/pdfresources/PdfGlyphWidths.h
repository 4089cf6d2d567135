// PdfGlyphWidths: the advances a one-byte PDF font gives its codes.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>
#include <string>
#include <vector>

namespace pw {

// "FirstChar" and "Widths": the advance of code FirstChar + i is Widths[i] thousandths of the
// font size. A stand-in font sets its runs to these advances, so they end where the page's own
// font ends them.
struct PdfGlyphWidths {
    int firstChar = 0;
    std::vector<double> widths;

    // A simple font's widths; nothing for a composite font or widths that cannot be read.
    static std::optional<PdfGlyphWidths> of(QPDFObjectHandle font);
    // The advance of the codes, in units of the font size; nothing when a code has no width.
    std::optional<double> advanceOf(const std::string& codes) const;
};

} // namespace pw
