// CompactFontNaming: the family name of a bare compact (CFF) font program, read and replaced.
#pragma once

#include <QByteArray>

#include <optional>

namespace pf {

// The bytes of a program that hold its family's text, from `start` to `end`.
struct FamilySpan {
    qsizetype start = 0;
    qsizetype end = 0;
};

// The string a bare CFF program of one font (not CID-keyed) names as its family ("FamilyName"
// in its top dictionary); nothing for a program whose structure does not read as one, or whose
// family is missing or one of the standard strings.
std::optional<FamilySpan> compactFamilyOf(const QByteArray& program);

// The program with `family` as its family, added as a string of its own: the glyphs, their
// order and names and every other entry stay as they were. Nothing for a program
// compactFamilyOf could not read after it (several fonts, CID-keyed, a damaged structure).
std::optional<QByteArray> withCompactFamily(const QByteArray& program, const QByteArray& family);

} // namespace pf
