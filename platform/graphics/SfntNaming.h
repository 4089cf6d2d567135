// SfntNaming: TrueType and OpenType programs written again under a family of their own.
#pragma once

#include <QByteArray>

#include <map>
#include <optional>

namespace pf {

// An sfnt program's tables by tag ("head" as 0x68656164).
using SfntTables = std::map<quint32, QByteArray>;

// The program of `tables` under `version` (0x00010000, "true" or "OTTO"), in order of their
// tags, each aligned, with its checksum and, in the "head" table it must hold, the whole file's.
QByteArray sfntProgramOf(quint32 version, const SfntTables& tables);

// Characters of the Basic Multilingual Plane and the glyph each is set in.
using CharacterGlyphs = std::map<char16_t, quint16>;
// Glyphs and their advances, in thousandths of an em.
using GlyphAdvances = std::map<quint16, double>;

// The family an sfnt program (TrueType outlines or CFF ones) names in its naming table, for
// Windows in US English; nothing for any other program or one without it.
std::optional<QByteArray> sfntFamilyOf(const QByteArray& program);

// The program written again in one canonical form: its tables in order of their tags, each
// aligned, with its checksum and the whole file's; a naming table of its own giving `family`
// (letters, digits, hyphens and spaces) and the program's style; its character map replaced by
// `characters` where given; an advance for every glyph in its metrics, `advances` those of the
// glyphs they name; and no table that would set a character in another glyph than the map
// gives (substitutions, positioning, kerning) or that vouches for the old bytes (a signature).
// Writing a program so written again under its own family gives the same bytes.
// Nothing for a program whose table directory does not read soundly (a collection, tables
// outside the file or given twice, too many, no header, no glyphs).
std::optional<QByteArray> withSfntFamily(const QByteArray& program, const QByteArray& family,
                                         const std::optional<CharacterGlyphs>& characters,
                                         const GlyphAdvances& advances = {});

} // namespace pf
