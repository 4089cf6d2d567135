// PdfFont: a font the platform has for a PDF font name, at a size, with the metrics text needs.
#pragma once

#include "import/pdfresources/FontLocator.h"

#include <QString>

#include <memory>
#include <optional>

namespace pw {

// A small value: a name, the file fontconfig chose for it and a size in points. Metrics are
// Qt's design metrics (unhinted, as at 72 dpi a size of n points is n units): widths are the
// glyphs' advances without pair kerning, as PDF positions glyphs. The font file is read once
// per process and kept. Main thread only, as Qt's raw fonts are.
class PdfFont {
public:
    static constexpr double MinimumSize = 0.001;
    static constexpr double MaximumSize = 10000.0;

    // The platform's font named `name` (FontLocator::fontFileForName) at `size`, clamped to
    // MinimumSize..MaximumSize (a size that is not a number counts as MinimumSize). Nothing
    // when the platform has no such font or Qt cannot read its file.
    static std::optional<PdfFont> fontWithName(const QString& name, double size);
    // The system's sans-serif font at `size` (clamped as above). On a system without a
    // readable font its metrics are all 0.
    static PdfFont systemFontOfSize(double size);

    // The name asked for; the system font gives its PostScript name.
    const QString& fontName() const { return _name; }
    // The file fontconfig chose; an empty path for a system font that could not be read.
    const FontFile& file() const;
    double pointSize() const { return _size; }

    // Height above the baseline, positive.
    double ascender() const;
    // Depth below the baseline as the platform gives it: negative (or 0).
    double descender() const;
    double leading() const;
    // ascender - descender + leading.
    double lineHeight() const;
    // Sum of the advances of the string's glyphs; characters the font lacks take its
    // missing-glyph advance.
    double widthOfString(const QString& string) const;

    // Same name, file and size.
    friend bool operator==(const PdfFont& a, const PdfFont& b);

    struct Face;

private:
    PdfFont(QString name, std::shared_ptr<const Face> face, double size);

    QString _name;
    std::shared_ptr<const Face> _face; // never null
    double _size = 12.0;
};

} // namespace pw
