// Wrapping a bare CFF program as an OpenType one, with the tables FreeType, fontconfig and
// cairo read beside the glyphs, measured from the program itself.
#include "platform/graphics/CompactFontWrapping.h"

#include "platform/graphics/MemoryFontFace.h"
#include "platform/graphics/SfntNaming.h"
#include "platform/utilities/FourCharCode.h"

#include <QDataStream>
#include <QIODevice>

#include FT_CID_H
#include FT_FONT_FORMATS_H
#include FT_ADVANCES_H

#include <algorithm>
#include <vector>

namespace pf {

namespace {

// A table written field by field, big-endian.
class TableWriter {
public:
    TableWriter() : _stream(&_bytes, QIODevice::WriteOnly) {}
    template <typename... Fields>
    TableWriter& u16(Fields... fields) {
        ((_stream << quint16(fields)), ...);
        return *this;
    }
    template <typename... Fields>
    TableWriter& u32(Fields... fields) {
        ((_stream << quint32(fields)), ...);
        return *this;
    }
    QByteArray bytes() const { return _bytes; }

private:
    QByteArray _bytes;
    QDataStream _stream;
};

quint16 clampedU16(long value) {
    return quint16(std::clamp(value, 0L, 0xFFFFL));
}

// A signed 16-bit field, as the header's bounds and the metrics' heights are.
quint16 s16(long value) {
    return quint16(qint16(std::clamp(value, -0x8000L, 0x7FFFL)));
}

QByteArray headTable(FT_Face face) {
    TableWriter head;
    head.u32(0x00010000, 0x00010000, 0, 0x5F0F3CF5);
    head.u16(0, face->units_per_EM);
    head.u32(0, 0, 0, 0); // created and modified: unknown
    head.u16(s16(face->bbox.xMin), s16(face->bbox.yMin), s16(face->bbox.xMax), s16(face->bbox.yMax));
    head.u16(0, 3, 2, 0, 0); // style, smallest size, direction, location format, glyph format
    return head.bytes();
}

QByteArray horizontalHeader(FT_Face face, const std::vector<quint16>& advances) {
    const quint16 widest = *std::max_element(advances.begin(), advances.end());
    TableWriter header;
    header.u32(0x00010000);
    header.u16(s16(face->ascender), s16(face->descender), 0, widest);
    header.u16(s16(face->bbox.xMin), 0, s16(face->bbox.xMax)); // side bearings and extent
    header.u16(1, 0, 0, 0, 0, 0, 0, 0, advances.size()); // upright caret, long metrics count
    return header.bytes();
}

QByteArray horizontalMetrics(const std::vector<quint16>& advances) {
    TableWriter metrics;
    for (const quint16 advance : advances)
        metrics.u16(advance, 0);
    return metrics.bytes();
}

QByteArray postScriptTable() {
    TableWriter post;
    post.u32(0x00030000, 0);  // no glyph names; upright
    post.u16(0, 0).u32(0, 0, 0, 0, 0); // underline, proportional, memory hints
    return post.bytes();
}

} // namespace

std::optional<WrappedCompactFont> openTypeOfCompact(const QByteArray& compact) {
    const std::unique_ptr<MemoryFontFace> opened = MemoryFontFace::of(compact.toStdString());
    if (!opened)
        return std::nullopt;
    const FT_Face face = opened->face();
    const char* format = FT_Get_Font_Format(face);
    if (face->num_faces != 1 || !FT_IS_SCALABLE(face) || FT_IS_SFNT(face) || !format ||
        qstrcmp(format, "CFF") != 0 || face->num_glyphs < 1 || face->num_glyphs > 0xFFFF ||
        face->units_per_EM < 16)
        return std::nullopt;
    FT_Bool cidKeyed = false;
    if (FT_Get_CID_Is_Internally_CID_Keyed(face, &cidKeyed) != 0)
        cidKeyed = false;
    WrappedCompactFont wrapped;
    std::vector<quint16> advances;
    for (FT_UInt glyph = 0; glyph < FT_UInt(face->num_glyphs); ++glyph) {
        // A bare CID-keyed program is read by CID: a glyph's own is where FreeType finds it.
        FT_UInt cid = glyph;
        if (cidKeyed && FT_Get_CID_From_Glyph_Index(face, glyph, &cid) != 0)
            return std::nullopt;
        wrapped.glyphOfCid.emplace(cid, quint16(glyph));
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, cid, FT_LOAD_NO_SCALE, &advance) != 0)
            advance = 0;
        advances.push_back(clampedU16(long(advance)));
    }
    const SfntTables tables = {
        {fourCharCode("CFF "), compact},
        {fourCharCode("head"), headTable(face)},
        {fourCharCode("hhea"), horizontalHeader(face, advances)},
        {fourCharCode("hmtx"), horizontalMetrics(advances)},
        {fourCharCode("maxp"), TableWriter().u32(0x00005000).u16(advances.size()).bytes()},
        {fourCharCode("post"), postScriptTable()},
    };
    wrapped.program = sfntProgramOf(fourCharCode("OTTO"), tables);
    return wrapped;
}

} // namespace pf
