// Fonts' advances: one-byte fonts' "FirstChar" and "Widths", composite fonts' "W" and "DW".
#include "import/pdfresources/PdfGlyphWidths.h"

#include <cmath>

namespace pw {

namespace {

// Beyond any real font's glyph count (65,536 CIDs); a range past it is damage.
constexpr unsigned MaxCid = 0xFFFF;

std::optional<double> finiteNumber(QPDFObjectHandle object) {
    double value = 0.0;
    if (!object.getValueAsNumber(value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<PdfGlyphWidths> simpleFontWidths(QPDFObjectHandle font) {
    QPDFObjectHandle first = font.getKey("/FirstChar");
    QPDFObjectHandle widths = font.getKey("/Widths");
    if (!first.isInteger() || !widths.isArray() || first.getIntValue() < 0 ||
        first.getIntValue() > 0xFF || widths.getArrayNItems() > 0x100)
        return std::nullopt;
    PdfGlyphWidths result;
    result.firstChar = int(first.getIntValue());
    for (QPDFObjectHandle width : widths.aitems()) {
        const std::optional<double> value = finiteNumber(width);
        if (!value)
            return std::nullopt;
        result.widths.push_back(*value);
    }
    return result;
}

std::optional<unsigned> cidOf(QPDFObjectHandle object) {
    if (!object.isInteger() || object.getIntValue() < 0 || object.getIntValue() > MaxCid)
        return std::nullopt;
    return unsigned(object.getIntValue());
}

// "W" holds entries of two forms: `c [w1 w2 ...]` gives CIDs c, c+1, ... their widths;
// `first last w` gives every CID from first to last the width w. Reading stops at the first
// entry that is neither; the entries before it stand.
void readCidWidths(QPDFObjectHandle array, std::map<unsigned, double>& widths) {
    const int count = array.getArrayNItems();
    for (int i = 0; i + 1 < count;) {
        const std::optional<unsigned> first = cidOf(array.getArrayItem(i));
        QPDFObjectHandle next = array.getArrayItem(i + 1);
        if (!first)
            return;
        if (next.isArray()) {
            unsigned cid = *first;
            for (QPDFObjectHandle width : next.aitems()) {
                const std::optional<double> value = finiteNumber(width);
                if (!value || cid > MaxCid)
                    return;
                widths[cid++] = *value;
            }
            i += 2;
            continue;
        }
        const std::optional<unsigned> last = cidOf(next);
        const std::optional<double> value =
            i + 2 < count ? finiteNumber(array.getArrayItem(i + 2)) : std::nullopt;
        if (!last || !value || *last < *first)
            return;
        for (unsigned cid = *first; cid <= *last; ++cid)
            widths[cid] = *value;
        i += 3;
    }
}

std::optional<PdfGlyphWidths> compositeFontWidths(QPDFObjectHandle font) {
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!encoding.isNameAndEquals("/Identity-H") || !descendants.isArray() ||
        descendants.getArrayNItems() < 1 || !descendants.getArrayItem(0).isDictionary())
        return std::nullopt;
    QPDFObjectHandle descendant = descendants.getArrayItem(0);
    PdfGlyphWidths result;
    result.bytesPerCode = 2;
    if (QPDFObjectHandle dw = descendant.getKey("/DW"); !dw.isNull())
        result.defaultWidth = finiteNumber(dw).value_or(result.defaultWidth);
    if (QPDFObjectHandle w = descendant.getKey("/W"); w.isArray())
        readCidWidths(w, result.widthsOfCids);
    return result;
}

} // namespace

std::optional<PdfGlyphWidths> PdfGlyphWidths::of(QPDFObjectHandle font) {
    if (font.getKey("/Subtype").isNameAndEquals("/Type0"))
        return compositeFontWidths(font);
    return simpleFontWidths(font);
}

std::optional<double> PdfGlyphWidths::advanceOf(const std::string& codes) const {
    double thousandths = 0.0;
    if (bytesPerCode == 2) {
        for (size_t i = 0; i + 1 < codes.size(); i += 2) {
            const unsigned cid = unsigned(uint8_t(codes[i])) << 8 | uint8_t(codes[i + 1]);
            const auto found = widthsOfCids.find(cid);
            thousandths += found != widthsOfCids.end() ? found->second : defaultWidth;
        }
        return thousandths / 1000.0;
    }
    for (const char byte : codes) {
        const int index = int(static_cast<unsigned char>(byte)) - firstChar;
        if (index < 0 || index >= int(widths.size()))
            return std::nullopt;
        thousandths += widths[size_t(index)];
    }
    return thousandths / 1000.0;
}

} // namespace pw
