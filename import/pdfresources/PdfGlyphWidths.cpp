// Fonts' advances: one-byte fonts' "FirstChar" and "Widths", composite fonts' "W" and "DW".
#include "import/pdfresources/PdfGlyphWidths.h"

#include <cmath>

namespace pw {

namespace {

// Beyond any real font's glyph count (65,536 CIDs); a range past it is damage.
constexpr unsigned MaxCid = 0xFFFF;
// Values one array gives at most, every CID a few times over: ranges repeated past it (a
// hostile file's thousands of whole-font ranges) are left unread.
constexpr size_t MaxCidEntries = size_t(16) * (MaxCid + 1);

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

// A number of "W" from `at`: the width.
std::optional<double> widthAt(QPDFObjectHandle array, int at) {
    if (at >= array.getArrayNItems())
        return std::nullopt;
    return finiteNumber(array.getArrayItem(at));
}

// Three numbers of "W2" or "DW2" from `at`: the vertical advance and the vector's x and y.
std::optional<PdfGlyphWidths::Vertical> verticalAt(QPDFObjectHandle array, int at) {
    const std::optional<double> advance = widthAt(array, at);
    const std::optional<double> x = widthAt(array, at + 1);
    const std::optional<double> y = widthAt(array, at + 2);
    if (!advance || !x || !y)
        return std::nullopt;
    return PdfGlyphWidths::Vertical{*advance, *x, *y};
}

// "W" and "W2" hold entries of two forms: `c [v1 v2 ...]` gives CIDs c, c+1, ... their
// values, each `size` numbers long; `first last v` gives every CID from first to last the
// value v. Reading stops at the first entry that is neither, or past MaxCidEntries values; the
// entries before it stand.
template <typename Value>
void readCidEntries(QPDFObjectHandle array, int size,
                    std::optional<Value> (*valueAt)(QPDFObjectHandle, int),
                    std::map<unsigned, Value>& values) {
    const int count = array.getArrayNItems();
    size_t given = 0;
    for (int i = 0; i + 1 < count;) {
        const std::optional<unsigned> first = cidOf(array.getArrayItem(i));
        QPDFObjectHandle next = array.getArrayItem(i + 1);
        if (!first)
            return;
        if (next.isArray()) {
            unsigned cid = *first;
            for (int at = 0; at < next.getArrayNItems(); at += size) {
                const std::optional<Value> value = valueAt(next, at);
                if (!value || cid > MaxCid || ++given > MaxCidEntries)
                    return;
                values[cid++] = *value;
            }
            i += 2;
            continue;
        }
        const std::optional<unsigned> last = cidOf(next);
        const std::optional<Value> value = valueAt(array, i + 2);
        if (!last || !value || *last < *first)
            return;
        given += *last - *first + 1;
        if (given > MaxCidEntries)
            return;
        for (unsigned cid = *first; cid <= *last; ++cid)
            values[cid] = *value;
        i += 2 + size;
    }
}

std::optional<PdfGlyphWidths> compositeFontWidths(QPDFObjectHandle font) {
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!(encoding.isNameAndEquals("/Identity-H") || encoding.isNameAndEquals("/Identity-V")) ||
        !descendants.isArray() ||
        descendants.getArrayNItems() < 1 || !descendants.getArrayItem(0).isDictionary())
        return std::nullopt;
    QPDFObjectHandle descendant = descendants.getArrayItem(0);
    PdfGlyphWidths result;
    result.bytesPerCode = 2;
    if (QPDFObjectHandle dw = descendant.getKey("/DW"); !dw.isNull())
        result.defaultWidth = finiteNumber(dw).value_or(result.defaultWidth);
    if (QPDFObjectHandle w = descendant.getKey("/W"); w.isArray())
        readCidEntries(w, 1, widthAt, result.widthsOfCids);
    if (QPDFObjectHandle dw2 = descendant.getKey("/DW2"); dw2.isArray() && dw2.getArrayNItems() == 2)
        if (const std::optional<double> y = finiteNumber(dw2.getArrayItem(0)))
            if (const std::optional<double> advance = finiteNumber(dw2.getArrayItem(1)))
                result.defaultVertical = {*advance, std::nullopt, *y};
    if (QPDFObjectHandle w2 = descendant.getKey("/W2"); w2.isArray())
        readCidEntries(w2, 3, verticalAt, result.verticalOfCids);
    return result;
}

} // namespace

std::optional<PdfGlyphWidths> PdfGlyphWidths::of(QPDFObjectHandle font) {
    if (font.getKey("/Subtype").isNameAndEquals("/Type0"))
        return compositeFontWidths(font);
    return simpleFontWidths(font);
}

PdfGlyphWidths::Vertical PdfGlyphWidths::verticalOf(unsigned cid) const {
    const auto found = verticalOfCids.find(cid);
    Vertical metric = found != verticalOfCids.end() ? found->second : defaultVertical;
    if (!metric.x) {
        const auto width = widthsOfCids.find(cid);
        metric.x = (width != widthsOfCids.end() ? width->second : defaultWidth) / 2.0;
    }
    return metric;
}

std::optional<double> PdfGlyphWidths::advanceOfCode(uint32_t code) const {
    std::string bytes;
    if (bytesPerCode == 2)
        bytes += char(code >> 8);
    bytes += char(code & 0xFF);
    return advanceOf(bytes);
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
