// KeptFonts: font programs a drawing carries with it (the fonts a PDF file embeds), usable as
// installed fonts for the life of the process.
#pragma once

#include "platform/graphics/SfntNaming.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace pf {

// A kept font is a Type 1, bare CFF, TrueType or OpenType program whose family names it by its
// content: a base name and the first twelve hexadecimal digits of the SHA-256 of the program as
// it reads with those digits all "0". Two subsets of one font (the same PostScript name in two files, or in one) thus
// never share a family, the same program always gets the same one, and a program read back
// shows by itself whether its name is its own. Kept programs are written into the program's
// cache (never the user's font folders) and registered with Qt and fontconfig, so
// text lays out, draws and exports in them as in an installed font. Fonts are kept on the main
// thread only; what was kept may be asked for from any thread.
class KeptFonts {
public:
    static constexpr qint64 MaxProgramBytes = qint64(16) << 20;
    // Fonts, and bytes of them, one process keeps at most: beyond them further fonts are
    // refused, so that no file can fill the cache they are written to.
    static constexpr int MaxFonts = 2048;
    static constexpr qint64 MaxKeptBytes = qint64(256) << 20;

    // `program`, as PDF files embed them, with its family renamed as above from `baseName` (a
    // PostScript name; what is not a letter, digit or hyphen is left out): a Type 1 program
    // with a family name in its clear text, or a bare CFF one of one font (not CID-keyed), both
    // renamed in place; or a TrueType or OpenType program, written again as withSfntFamily
    // writes it, with `characters` as its character map where given and `advances` as those
    // glyphs' advances. Nothing for any other program.
    static std::optional<QByteArray> named(
        const QByteArray& program, const QString& baseName,
        const std::optional<CharacterGlyphs>& characters = std::nullopt,
        const GlyphAdvances& advances = {});

    struct Kept {
        QString family; // empty when refused
        QString error;  // localised, why it was refused: "it is not a readable Type 1 font"
    };
    // Registers a program that `named` gave (again: the same program gives the same family).
    // Refused: a program over MaxProgramBytes, one whose family is not named by its content
    // (or an sfnt program not in the form `named` writes), one FreeType does not read as a
    // single scalable face of its kind and that family, a family the system has installed, or
    // past MaxFonts or MaxKeptBytes.
    static Kept keep(const QByteArray& program);

    // The program of a family kept in this process; nothing for any other family.
    static std::optional<QByteArray> programOf(const QString& family);
    // The file a kept family was written to; empty for any other family.
    static QString filePathOf(const QString& family);
    // The families kept in this process.
    static QStringList families();
};

} // namespace pf
