// Reading an sfnt program's table directory as hostile data and writing the program again with
// a naming table and character map of its own.
#include "platform/graphics/SfntNaming.h"
#include "platform/utilities/FourCharCode.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace pf {

namespace {

// Splits an sfnt program into a map of tables by tag, edits that map and serializes it again. Both
// sfntFamilyOf and withSfntFamily start from tablesOf, whose checks on required tables and their
// smallest sizes let later steps read "head" and "maxp" without testing them again. withSfntFamily
// then reads the old style, drops and replaces tables, rewrites the metrics and hands the map to
// sfntProgramOf. The adjustment field in "head" has to be zero before that last call, because the
// file's checksum is summed with the field in place.
constexpr int MaxTables = 64;
// Smallest "head" accepted; it covers the fixed offsets used later, the adjustment at 8 and the
// units per em at 18.
constexpr int HeadSize = 54;
constexpr qsizetype ChecksumAdjustmentAt = 8;
constexpr int MaxStyleLength = 32;
// Segments a character map holds at most, so that its subtable's size fits its 16-bit length.
constexpr size_t MaxSegments = 8000;

// Does no bounds check: callers must have shown that four bytes exist at `at`. The same holds for
// u16At with two.
quint32 u32At(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

quint16 u16At(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

// Keeps only the low 16 bits, so larger values wrap instead of failing; callers bound sizes and
// counts beforehand.
void appendU16(QByteArray& bytes, quint32 value) {
    bytes += char((value >> 8) & 0xFF);
    bytes += char(value & 0xFF);
}

void appendU32(QByteArray& bytes, quint32 value) {
    appendU16(bytes, value >> 16);
    appendU16(bytes, value & 0xFFFF);
}

// The fields that let a reader search `count` entries of `size` bytes in halves: the range of
// the largest power of two entries, its exponent, and the entries past it.
void appendSearchFields(QByteArray& bytes, quint32 count, quint32 size) {
    // Needs a count of at least 1, or count - power would wrap. For 10 entries of 16 bytes, power
    // ends at 8 and exponent at 3, giving 128, 3 and 32.
    quint32 power = 1;
    int exponent = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++exponent;
    }
    for (const quint32 field : {size * power, quint32(exponent), size * (count - power)})
        appendU16(bytes, field);
}

using Tables = SfntTables;

std::optional<Tables> tablesOf(const QByteArray& program) {
    if (program.size() < 12)
        return std::nullopt;
    const quint32 version = u32At(program, 0);
    if (version != 0x00010000 && version != fourCharCode("true") && version != fourCharCode("OTTO"))
        return std::nullopt;
    // The directory is a 12-byte header and 16 bytes for each table; it must fit in the file
    // before any record is read.
    const int count = u16At(program, 4);
    if (count < 1 || count > MaxTables || 12 + 16 * qsizetype(count) > program.size())
        return std::nullopt;
    Tables tables;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        const quint32 tag = u32At(program, record);
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap around and pass the
        // range test below.
        const qint64 offset = u32At(program, record + 8);
        const qint64 length = u32At(program, record + 12);
        if (offset + length > program.size() || tables.count(tag))
            return std::nullopt;
        tables[tag] = program.mid(offset, length);
    }
    // Later code relies on these checks: setAdvances reads the glyph count at byte 4 of "maxp"
    // without looking again, hence the minimum of 6 bytes. Outlines count as present with both
    // "glyf" and "loca", or with "CFF " alone, whose tag ends in a space.
    const auto head = tables.find(fourCharCode("head"));
    const bool hasGlyphs = (tables.count(fourCharCode("glyf")) && tables.count(fourCharCode("loca"))) ||
                           tables.count(fourCharCode("CFF "));
    const auto profile = tables.find(fourCharCode("maxp"));
    if (head == tables.end() || head->second.size() < HeadSize || profile == tables.end() ||
        profile->second.size() < 6 || !hasGlyphs)
        return std::nullopt;
    return tables;
}

// The naming table's string of `nameId` for Windows in Unicode (US English when `english`),
// as Latin-1 text of its printable ASCII characters; empty where it has none or others.
QByteArray windowsName(const QByteArray& table, int nameId, bool english) {
    if (table.size() < 6)
        return {};
    const int count = u16At(table, 2);
    const qsizetype strings = u16At(table, 4);
    // The loop stops at the last record that lies wholly inside the table, whatever count the
    // header claims.
    for (int i = 0; i < count && 6 + 12 * qsizetype(i + 1) <= table.size(); ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        // Platform 3 with encoding 1 is Windows Unicode, and 0x409 is US English. The first record
        // that matches decides the result: if its text is unusable the function returns empty and
        // does not try later ones.
        if (u16At(table, record) != 3 || u16At(table, record + 2) != 1 ||
            (english && u16At(table, record + 4) != 0x409) || u16At(table, record + 6) != nameId)
            continue;
        const qsizetype start = strings + u16At(table, record + 10);
        const qsizetype length = u16At(table, record + 8);
        // The text is UTF-16, two bytes a character, so an odd length cannot be read.
        if (start + length > table.size() || length % 2)
            return {};
        QByteArray text;
        for (qsizetype at = start; at < start + length; at += 2) {
            const quint16 c = u16At(table, at);
            if (c < 0x20 || c > 0x7E)
                return {};
            text += char(c);
        }
        return text;
    }
    return {};
}

// The program's style as its naming table gives it ("Bold Italic"), letters, digits and
// spaces only; "Regular" where it gives none.
QByteArray styleOf(const Tables& tables) {
    const auto name = tables.find(fourCharCode("name"));
    QByteArray style = name != tables.end() ? windowsName(name->second, 2, false) : QByteArray();
    // Cut first and trimmed after, so that a cut landing on a space leaves none at the end. A
    // style written by namingTable therefore reads back unchanged, which keeps repeated rewriting
    // stable.
    style = style.left(MaxStyleLength).trimmed();
    const bool plain = std::all_of(style.begin(), style.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == ' ';
    });
    return !style.isEmpty() && plain ? style : QByteArray("Regular");
}

// Expects ASCII in both arguments, since each byte becomes one UTF-16 unit. For family "My Font"
// and style "Bold", the full name (4) is "My Font Bold" and the PostScript name (6) is "My-Font";
// a regular style leaves the full name equal to the family.
QByteArray namingTable(const QByteArray& family, const QByteArray& style) {
    const bool regular = style == "Regular";
    QByteArray postScript = family;
    postScript.replace(' ', '-');
    const std::pair<int, QByteArray> names[] = {
        {1, family},
        {2, style},
        {4, regular ? family : family + ' ' + style},
        {6, postScript},
    };
    QByteArray table;
    QByteArray strings;
    appendU16(table, 0);
    appendU16(table, std::size(names));
    // Where the strings begin: a 6-byte header and four 12-byte records make 54.
    appendU16(table, 6 + 12 * std::size(names));
    for (const auto& [id, text] : names) {
        for (const int field : {3, 1, 0x409, id})
            appendU16(table, field);
        appendU16(table, 2 * text.size());
        // The string's offset within the string area, so it must be taken before the text is
        // appended below.
        appendU16(table, strings.size());
        for (const char c : text)
            appendU16(strings, quint8(c));
    }
    return table + strings;
}

// A character map of one Windows Unicode subtable (format 4) setting each character in its
// glyph: one segment for each run of characters whose glyphs follow each other.
QByteArray characterMap(const CharacterGlyphs& characters) {
    struct Segment {
        quint16 first, last, glyph;
    };
    std::vector<Segment> segments;
    for (const auto& [character, glyph] : characters) {
        // Reserved for the closing segment that format 4 requires, which is added after the loop.
        if (character == 0xFFFF)
            continue;
        Segment* last = segments.empty() ? nullptr : &segments.back();
        // A run grows only while character and glyph advance together: after 'A' in glyph 5, 'B'
        // in glyph 6 extends it, while 'B' in glyph 9 starts a new segment. Once MaxSegments is
        // reached, characters that would need another segment are left out.
        if (last && last->last + 1 == character && last->glyph + (character - last->first) == glyph)
            last->last = character;
        else if (segments.size() < MaxSegments)
            segments.push_back({character, character, glyph});
    }
    segments.push_back({0xFFFF, 0xFFFF, 0});
    const quint32 count = quint32(segments.size());
    QByteArray subtable;
    // Format, length, language and twice the segment count. The length is 16 fixed bytes plus four
    // 2-byte arrays; with 8000 segments and the closing one it is 64024, which still fits in 16
    // bits.
    for (const quint32 field : {4u, 16 + 8 * count, 0u, 2 * count})
        appendU16(subtable, field);
    appendSearchFields(subtable, count, 2);
    for (const Segment& segment : segments)
        appendU16(subtable, segment.last);
    appendU16(subtable, 0);
    for (const Segment& segment : segments)
        appendU16(subtable, segment.first);
    // Each delta is added to the character modulo 65536. A segment from 65 in glyph 5 stores
    // 65476, and 65 + 65476 wraps to 5. The closing segment's delta of 1 takes 0xFFFF to glyph 0.
    for (const Segment& segment : segments)
        appendU16(subtable, segment.first == 0xFFFF ? 1 : quint16(segment.glyph - segment.first));
    // Zero range offsets tell readers to use the deltas alone, so no glyph array follows.
    for (size_t i = 0; i < segments.size(); ++i)
        appendU16(subtable, 0);
    QByteArray table;
    for (const quint32 field : {0u, 1u, 3u, 1u})
        appendU16(table, field);
    appendU32(table, 12);
    return table + subtable;
}

// The horizontal metrics written with an advance for every glyph (a table may give the last
// advance once for the glyphs after it), `advances` in place of the glyphs' own, and the
// header's count and largest advance to match. Left as they are when they do not read soundly.
void setAdvances(Tables& tables, const GlyphAdvances& advances) {
    const auto header = tables.find(fourCharCode("hhea"));
    const auto metrics = tables.find(fourCharCode("hmtx"));
    const auto profile = tables.find(fourCharCode("maxp"));
    if (header == tables.end() || metrics == tables.end() || header->second.size() < 36)
        return;
    const int glyphs = u16At(profile->second, 4);
    const int longMetrics = u16At(header->second, 34);
    const QByteArray& old = metrics->second;
    // With 5 glyphs and 3 long metrics the table needs 12 + 4 = 16 bytes. At least one long metric
    // is required because the later glyphs borrow the last advance.
    if (longMetrics < 1 || longMetrics > glyphs ||
        old.size() < 4 * qsizetype(longMetrics) + 2 * qsizetype(glyphs - longMetrics))
        return;
    const double unitsPerEm = u16At(tables[fourCharCode("head")], 18);
    QByteArray written;
    quint16 widest = 0;
    for (int glyph = 0; glyph < glyphs; ++glyph) {
        // In that case glyph 4 takes its advance from byte 8, the last long metric, and its
        // bearing from byte 14.
        quint16 advance = u16At(old, 4 * qsizetype(std::min(glyph, longMetrics - 1)));
        const quint16 bearing = glyph < longMetrics
                                    ? u16At(old, 4 * qsizetype(glyph) + 2)
                                    : u16At(old, 4 * qsizetype(longMetrics) +
                                                     2 * qsizetype(glyph - longMetrics));
        // Thousandths of an em become font units: 500 at 2048 units per em gives 1024. Entries for
        // glyphs the font does not have are never looked up.
        if (const auto given = advances.find(quint16(glyph)); given != advances.end())
            advance = quint16(std::clamp(std::lround(given->second * unitsPerEm / 1000.0), 0L,
                                         0xFFFFL));
        widest = std::max(widest, advance);
        appendU16(written, advance);
        appendU16(written, bearing);
    }
    // `old` refers to this same table, so it may be replaced only after the loop has read
    // everything.
    metrics->second = written;
    qToBigEndian<quint16>(widest, header->second.data() + 10);
    qToBigEndian<quint16>(quint16(glyphs), header->second.data() + 34);
}

// Sums big-endian 32-bit words modulo 2^32, reading bytes past the end as zero. A table thus has
// the same sum with or without its padding.
quint32 checksumOf(const QByteArray& bytes) {
    quint32 sum = 0;
    for (qsizetype at = 0; at < bytes.size(); at += 4) {
        quint32 word = 0;
        for (qsizetype i = at; i < at + 4; ++i)
            word = (word << 8) | (i < bytes.size() ? quint8(bytes[i]) : 0);
        sum += word;
    }
    return sum;
}

} // namespace

QByteArray sfntProgramOf(quint32 version, const SfntTables& tables) {
    const quint32 count = quint32(tables.size());
    QByteArray program;
    appendU32(program, version);
    appendU16(program, count);
    appendSearchFields(program, count, 16);
    QByteArray data;
    qsizetype headAt = 0;
    for (const auto& [tag, table] : tables) {
        // Offsets count from the start of the file, so the header and the full directory come
        // before the data gathered so far.
        const qsizetype offset = 12 + 16 * qsizetype(count) + data.size();
        if (tag == fourCharCode("head"))
            headAt = offset;
        appendU32(program, tag);
        appendU32(program, checksumOf(table));
        appendU32(program, quint32(offset));
        appendU32(program, quint32(table.size()));
        data += table;
        // Pads to a multiple of four: 54 bytes get 2 more, 56 get none. The directory stores the
        // unpadded length.
        data += QByteArray((4 - table.size() % 4) % 4, '\0');
    }
    program += data;
    // Chosen so that the finished file sums to 0xB1B0AFBA. It is written after all table checksums
    // are taken, so the one stored for "head" is that of the table with a zero field.
    const quint32 adjustment = 0xB1B0AFBA - checksumOf(program);
    qToBigEndian<quint32>(adjustment, program.data() + headAt + ChecksumAdjustmentAt);
    return program;
}

std::optional<QByteArray> sfntFamilyOf(const QByteArray& program) {
    const std::optional<Tables> tables = tablesOf(program);
    const auto name = tables ? tables->find(fourCharCode("name")) : Tables::const_iterator();
    if (!tables || name == tables->end())
        return std::nullopt;
    const QByteArray family = windowsName(name->second, 1, true);
    return family.isEmpty() ? std::nullopt : std::optional(family);
}

std::optional<QByteArray> withSfntFamily(const QByteArray& program, const QByteArray& family,
                                         const std::optional<CharacterGlyphs>& characters,
                                         const GlyphAdvances& advances) {
    std::optional<Tables> tables = tablesOf(program);
    if (!tables)
        return std::nullopt;
    // Must be read before the naming table is replaced below.
    const QByteArray style = styleOf(*tables);
    for (const char* unwanted : {"DSIG", "GSUB", "GPOS", "GDEF", "BASE", "JSTF", "kern", "kerx",
                                 "morx", "mort", "feat"})
        tables->erase(qFromBigEndian<quint32>(unwanted));
    (*tables)[fourCharCode("name")] = namingTable(family, style);
    if (characters)
        (*tables)[fourCharCode("cmap")] = characterMap(*characters);
    setAdvances(*tables, advances);
    QByteArray& head = (*tables)[fourCharCode("head")];
    // Clears the old file's adjustment, which would otherwise enter both the checksum of "head"
    // and the file's sum.
    qToBigEndian<quint32>(0, head.data() + ChecksumAdjustmentAt);
    return sfntProgramOf(u32At(program, 0), *tables);
}

} // namespace pf
