// CompactFontWrapping: a bare compact (CFF) font program made into an OpenType one.
#pragma once

#include <QByteArray>

#include <map>
#include <optional>

namespace pf {

// An OpenType program around a bare CFF one, and where its glyphs lie in it.
struct WrappedCompactFont {
    // The CFF program as its "CFF " table, with the header, horizontal metrics (each glyph's
    // own advance), glyph count and PostScript tables a reader needs; no naming table or
    // character map, which withSfntFamily writes.
    QByteArray program;
    // The glyph of each CID of a CID-keyed program (whose glyphs a bare program numbers by
    // CID, an OpenType one by their order); each glyph number itself for any other.
    std::map<unsigned, quint16> glyphOfCid;
};

// Nothing for a program FreeType does not read as one scalable CFF face of at most 65,535
// glyphs.
std::optional<WrappedCompactFont> openTypeOfCompact(const QByteArray& compact);

} // namespace pf
