// FontLocator: the font file the platform has for a PDF font name, found through fontconfig.
#pragma once

#include <QString>

#include <optional>

namespace pw {

// One face of a font file as fontconfig describes it.
struct FontFile {
    QString path;
    int faceIndex = 0;
    QString family;
    QString style;
    QString postScriptName;

    friend bool operator==(const FontFile&, const FontFile&) = default;
};

// Answers are cached per name for the life of the process (a cache that grows past a few
// thousand names starts again), so a page naming a font a thousand times asks fontconfig once.
class FontLocator {
public:
    // The file of the font named `name`: first the font whose PostScript name is `name`, then
    // the regular face of the family called `name` (both compared ignoring case). The 14
    // standard PDF names ("Helvetica", "Times-Roman", "Courier-Bold", "Symbol", ...) are first
    // replaced by their metric-compatible URW fonts ("NimbusSans-Regular", ...). Nothing when
    // the platform has no such font; fontconfig's nearest match for another name never counts.
    static std::optional<FontFile> fontFileForName(const QString& name);
    // The file of the system's sans-serif font; nothing only on a system without fonts.
    static std::optional<FontFile> systemFontFile();
    // The URW PostScript name for one of the 14 standard PDF names, else `name` itself.
    static QString standardFontSubstitute(const QString& name);
    // The standard PDF font that best stands in for a font the platform lacks: Courier for a
    // fixed-pitch font, Times for a serif one, else Helvetica, bold and italic as the font is.
    // Both come from the name ("NimbusMonL-Regu", "NimbusRomNo9L-Medi", "CMTT10", "Arial-
    // BoldMT") and from the descriptor's flags (fixed pitch 1, serif 2, italic 64, bold 262144).
    static QString standardFontStandingFor(const QString& name, int descriptorFlags);
};

} // namespace pw
