// Text kept as text: glyph runs shown with their fonts on PDF and PostScript targets.
#include "platform/graphics/GraphicsContext.h"

#include "platform/services/FontFallback.h"

#include <QByteArray>
#include <QHash>
#include <QRawFont>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <mutex>

namespace pf {

namespace {

// A font file's "head" table holds its checksum and dates: equal tables mean the very file Qt
// laid the glyphs out with, so its glyph numbers are valid for the face found here.
QByteArray headTable(cairo_font_face_t* face) {
    cairo_matrix_t unit, identity;
    cairo_matrix_init_scale(&unit, 1.0, 1.0);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &unit, &identity, options);
    cairo_font_options_destroy(options);
    QByteArray table;
    if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled)) {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(ft, TTAG_head, 0, nullptr, &length) == 0 && length > 0) {
            table.resize(qsizetype(length));
            if (FT_Load_Sfnt_Table(ft, TTAG_head, 0, reinterpret_cast<FT_Byte*>(table.data()),
                                   &length) != 0)
                table.clear();
        }
        cairo_ft_scaled_font_unlock_face(scaled);
    }
    cairo_scaled_font_destroy(scaled);
    return table;
}

// The system's face of the file behind `font`, found through fontconfig as Qt finds it; null
// when the file found is not the one Qt used.
cairo_font_face_t* findFace(const QRawFont& font, const QByteArray& head) {
    FcPattern* match =
        fontconfigBestMatch({{FC_FAMILY, font.familyName()}, {FC_STYLE, font.styleName()}});
    if (!match)
        return nullptr;
    // Outlines as designed: no hinting, no synthetic emboldening the layout did not ask for.
    FcPatternDel(match, FC_HINTING);
    FcPatternAddBool(match, FC_HINTING, FcFalse);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS || headTable(face) != head) {
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return face;
}

// Faces found so far, by the head table of their file (null: not on the system); kept for
// the process, as few as the fonts a drawing uses.
cairo_font_face_t* faceFor(const QRawFont& font) {
    const QByteArray head = font.fontTable("head");
    if (head.isEmpty())
        return nullptr;
    static std::mutex guard;
    static QHash<QByteArray, cairo_font_face_t*> faces;
    const std::lock_guard lock(guard);
    const auto found = faces.constFind(head);
    if (found != faces.constEnd())
        return found.value();
    cairo_font_face_t* face = findFace(font, head);
    faces.insert(head, face);
    return face;
}

bool keepsTextAsText(cairo_t* cr) {
    const cairo_surface_type_t type = cairo_surface_get_type(cairo_get_target(cr));
    return type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_PS;
}

} // namespace

bool GraphicsContext::showGlyphs(const QRawFont& font, std::span<const quint32> glyphs,
                                 std::span<const QPointF> positions) {
    cairo_t* cr = _cr.get();
    // A shadow or a layer needs the ink's extent, which outlines give: those draw outlines.
    if (!isValid() || !keepsTextAsText(cr) || shadowActive() || !_layers.empty() ||
        glyphs.size() != positions.size() || !font.isValid())
        return false;
    const double size = font.pixelSize();
    if (!std::isfinite(size) || size <= 0.0)
        return false;
    std::vector<cairo_glyph_t> placed;
    placed.reserve(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const PointD at(positions[i].x(), positions[i].y());
        if (!std::isfinite(at.x) || !std::isfinite(at.y) || !withinDevice(at))
            return false;
        placed.push_back({glyphs[i], at.x, at.y});
    }
    cairo_font_face_t* face = faceFor(font);
    if (!face)
        return false;
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    setSourceColor(state().fillColor, state().alpha);
    applyOperator();
    ++_drawCount;
    cairo_show_glyphs(cr, placed.data(), int(placed.size()));
    cairo_restore(cr);
    return true;
}

} // namespace pf
