// Finding the installed file behind a raw font, and its cairo face.
#include "platform/graphics/FontFileFace.h"

#include "platform/graphics/KeptFonts.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <QString>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace pf {

namespace {

// Glyphs whose advances tell a file without a "head" table from the others of its family: the
// files of one family (the Type 1 and OpenType cuts of a font) number their glyphs differently.
constexpr quint32 SampleGlyphs = 96;

// What tells a font's file from the others: its "head" table, or else the advances of its
// first glyphs in font units (an advance the font lacks counts 0).
struct FileIdentity {
    QByteArray head;
    int unitsPerEm = 0;
    std::vector<double> advances;
};

FileIdentity identityOf(const QRawFont& font) {
    FileIdentity identity;
    identity.head = font.fontTable("head");
    if (!identity.head.isEmpty())
        return identity;
    identity.unitsPerEm = int(std::lround(font.unitsPerEm()));
    QRawFont unitSized(font);
    unitSized.setPixelSize(font.unitsPerEm());
    QList<quint32> glyphs;
    for (quint32 glyph = 0; glyph < SampleGlyphs; ++glyph)
        glyphs.append(glyph);
    for (const QPointF& advance :
         unitSized.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics))
        identity.advances.push_back(advance.x());
    return identity;
}

// The cairo face of one file, through a scaled font so that FreeType's face can be read.
class FileFace {
public:
    FileFace(const FcChar8* file, int index) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FILE, file);
        FcPatternAddInteger(pattern, FC_INDEX, index);
        // Outlines as designed: no hinting, no synthetic emboldening the layout did not ask for.
        FcPatternAddBool(pattern, FC_HINTING, FcFalse);
        _face = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        cairo_matrix_t unit, identity;
        cairo_matrix_init_scale(&unit, 1.0, 1.0);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        _scaled = cairo_scaled_font_create(_face, &unit, &identity, options);
        cairo_font_options_destroy(options);
        _ft = cairo_ft_scaled_font_lock_face(_scaled);
    }
    ~FileFace() {
        if (_ft)
            cairo_ft_scaled_font_unlock_face(_scaled);
        cairo_scaled_font_destroy(_scaled);
        cairo_font_face_destroy(_face);
    }
    FileFace(const FileFace&) = delete;
    FileFace& operator=(const FileFace&) = delete;

    bool holds(const FileIdentity& identity) const {
        if (!_ft)
            return false;
        if (!identity.head.isEmpty())
            return head() == identity.head;
        if (!head().isEmpty() || _ft->units_per_EM != identity.unitsPerEm)
            return false;
        for (size_t glyph = 0; glyph < identity.advances.size(); ++glyph)
            if (std::fabs(advance(FT_UInt(glyph)) - identity.advances[glyph]) > 0.5)
                return false;
        return true;
    }
    // Hands the face over to the caller.
    cairo_font_face_t* release() { return cairo_font_face_reference(_face); }

private:
    QByteArray head() const {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(_ft, TTAG_head, 0, nullptr, &length) != 0 || length == 0)
            return {};
        QByteArray table(qsizetype(length), '\0');
        if (FT_Load_Sfnt_Table(_ft, TTAG_head, 0, reinterpret_cast<FT_Byte*>(table.data()),
                               &length) != 0)
            return {};
        return table;
    }
    double advance(FT_UInt glyph) const {
        if (glyph >= FT_UInt(_ft->num_glyphs) ||
            FT_Load_Glyph(_ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
            return 0.0;
        return double(_ft->glyph->metrics.horiAdvance);
    }

    cairo_font_face_t* _face = nullptr;
    cairo_scaled_font_t* _scaled = nullptr;
    FT_Face _ft = nullptr;
};

// fontconfig's files of `family`, those of `style` first.
std::vector<std::pair<QByteArray, int>> candidateFiles(const QString& family,
                                                       const QString& style) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::vector<std::pair<QByteArray, int>> sameStyle, others;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        FcChar8* fileStyle = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        const bool styled =
            FcPatternGetString(set->fonts[i], FC_STYLE, 0, &fileStyle) == FcResultMatch &&
            QString::fromUtf8(reinterpret_cast<const char*>(fileStyle)) == style;
        (styled ? sameStyle : others).emplace_back(reinterpret_cast<const char*>(file), index);
    }
    if (set)
        FcFontSetDestroy(set);
    sameStyle.insert(sameStyle.end(), others.begin(), others.end());
    return sameStyle;
}

// The identity as one key: the head table, or the units and advances.
QByteArray keyOf(const FileIdentity& identity) {
    if (!identity.head.isEmpty())
        return identity.head;
    QByteArray key = QByteArray::number(identity.unitsPerEm);
    for (const double advance : identity.advances)
        key += ' ' + QByteArray::number(advance);
    return key;
}

// The family as fontconfig names it. Where families of one name come from several foundries, Qt
// lists (and a drawing stores) each as "Family [foundry]", and a raw font keeps that name.
QString fontconfigFamily(const QString& family) {
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\[\\]]*\\]$"));
    QString plain = family;
    plain.remove(foundry);
    return plain.isEmpty() ? family : plain;
}

cairo_font_face_t* findFace(const QRawFont& font, const FileIdentity& identity) {
    std::vector<std::pair<QByteArray, int>> files =
        candidateFiles(font.familyName(), font.styleName());
    if (files.empty())
        files = candidateFiles(fontconfigFamily(font.familyName()), font.styleName());
    for (const auto& [file, index] : files) {
        FileFace candidate(reinterpret_cast<const FcChar8*>(file.constData()), index);
        if (candidate.holds(identity))
            return candidate.release();
    }
    return nullptr;
}

} // namespace

// Faces found so far by raw font, and by file identity (null: no installed file holds it);
// kept for the process, as few as the fonts and sizes a drawing uses, and never destroyed, so
// that no drawing at exit meets a destroyed table.
cairo_font_face_t* fontFileFace(const QRawFont& font) {
    if (!font.isValid())
        return nullptr;
    static std::mutex guard;
    static auto* byFont = new QHash<QRawFont, cairo_font_face_t*>;
    static auto* byIdentity = new QHash<QByteArray, cairo_font_face_t*>;
    const std::lock_guard lock(guard);
    if (const auto found = byFont->constFind(font); found != byFont->constEnd())
        return found.value();
    // A kept font's file is known: the only one of its family.
    if (const QString kept = KeptFonts::filePathOf(font.familyName()); !kept.isEmpty()) {
        cairo_font_face_t* face =
            FileFace(reinterpret_cast<const FcChar8*>(QFile::encodeName(kept).constData()), 0)
                .release();
        byFont->insert(font, face);
        return face;
    }
    const FileIdentity identity = identityOf(font);
    const QByteArray key = keyOf(identity);
    auto found = byIdentity->constFind(key);
    if (found == byIdentity->constEnd())
        found = byIdentity->insert(key, findFace(font, identity));
    byFont->insert(font, found.value());
    return found.value();
}

} // namespace pf
