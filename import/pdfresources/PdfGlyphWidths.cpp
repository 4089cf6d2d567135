// One-byte fonts' advances from their "FirstChar" and "Widths".
#include "import/pdfresources/PdfGlyphWidths.h"

#include <cmath>

namespace pw {

std::optional<PdfGlyphWidths> PdfGlyphWidths::of(QPDFObjectHandle font) {
    if (font.getKey("/Subtype").isNameAndEquals("/Type0"))
        return std::nullopt;
    QPDFObjectHandle first = font.getKey("/FirstChar");
    QPDFObjectHandle widths = font.getKey("/Widths");
    if (!first.isInteger() || !widths.isArray() || first.getIntValue() < 0 ||
        first.getIntValue() > 0xFF || widths.getArrayNItems() > 0x100)
        return std::nullopt;
    PdfGlyphWidths result;
    result.firstChar = int(first.getIntValue());
    for (QPDFObjectHandle width : widths.aitems()) {
        double value = 0.0;
        if (!width.getValueAsNumber(value) || !std::isfinite(value))
            return std::nullopt;
        result.widths.push_back(value);
    }
    return result;
}

std::optional<double> PdfGlyphWidths::advanceOf(const std::string& codes) const {
    double thousandths = 0.0;
    for (const char byte : codes) {
        const int index = int(static_cast<unsigned char>(byte)) - firstChar;
        if (index < 0 || index >= int(widths.size()))
            return std::nullopt;
        thousandths += widths[size_t(index)];
    }
    return thousandths / 1000.0;
}

} // namespace pw
