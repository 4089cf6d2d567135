// Comparing an installed font's advances with the widths a PDF font gives its codes.
#include "import/pdfresources/PdfFontStandIn.h"

#include <cmath>

namespace pw {

namespace {

// Enough codes to tell a stand-in from another font; a composite font may map thousands.
constexpr int MaxComparedCodes = 1024;

} // namespace

bool standInKeepsAdvances(const PdfFont& standIn, const PdfGlyphWidths& widths,
                          const PdfToUnicodeMap& texts) {
    int compared = 0;
    const double em = standIn.pointSize();
    for (const auto& [code, text] : texts) {
        if (compared >= MaxComparedCodes)
            break;
        if (text.isEmpty())
            return false;
        if (text.size() != 1 || !text[0].isPrint())
            continue;
        const std::optional<double> width = widths.advanceOfCode(code);
        if (!width || *width <= 0.0)
            continue;
        ++compared;
        if (!(std::abs(standIn.widthOfString(text) / em - *width) <= MaxAdvanceDifference))
            return false;
    }
    return compared > 0;
}

} // namespace pw
