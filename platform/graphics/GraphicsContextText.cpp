// Text kept as text: glyph runs shown with their fonts on PDF and PostScript targets.
#include "platform/graphics/GraphicsContext.h"

#include "platform/graphics/CairoInterop.h"
#include "platform/graphics/FontFileFace.h"

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf {

namespace {

// Gives `cr` the font `face` at `size`, with the outlines as designed.
void setFont(cairo_t* cr, cairo_font_face_t* face, double size) {
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// The text a character is written as: a ligature character (U+FB00–U+FB06, as imports read
// glyph names such as "fi") as its letters, so that text tools read the word whole.
QString lettersOf(QChar character) {
    const ushort code = character.unicode();
    return code >= 0xFB00 && code <= 0xFB06 ? character.decomposition() : QString(character);
}

// The run's text as written into the file, with clusters tying the glyphs to it: one glyph to
// each character where their numbers agree, else the run as one cluster (the PDF then carries
// the run's text as its actual text, as for a ligature).
struct WrittenText {
    QByteArray utf8;
    std::vector<cairo_text_cluster_t> clusters;
};

WrittenText writtenText(const QString& text, int glyphCount) {
    WrittenText written;
    for (int i = 0; i < text.size();) {
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character =
            (units == 1 ? lettersOf(text.at(i)) : text.mid(i, units)).toUtf8();
        written.utf8 += character;
        written.clusters.push_back({int(character.size()), 1});
        i += units;
    }
    if (int(written.clusters.size()) != glyphCount)
        written.clusters = {{int(written.utf8.size()), glyphCount}};
    return written;
}

// Words in a colour that paints nothing (the recognised text over a scan) are still written into
// a PDF, where they can be found and copied: cairo leaves out text painted in a clear colour, so
// they are painted with a pixel nothing shows through, stretched over the glyphs' box (a source
// that missed the glyphs would have them left out too). PostScript, which cannot paint a clear
// picture but as a picture of the page, leaves them out.
bool showsClearTextAsText(cairo_t* cr, const Color& color) {
    return !(color.alpha > 0.0f) && drawsIntoPdf(cr);
}

// FreeType scales a face to at most 65535 pixels an em and fails beyond, and cairo's error then
// sticks to the whole page: a larger run is left to the caller's outlines, with half the range
// kept as margin. The bound takes the transform's largest stretch from above.
bool fitsFontScaler(cairo_t* cr, double size) {
    constexpr double LargestDeviceSize = 32768.0;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double stretch = std::sqrt(m.xx * m.xx + m.yx * m.yx + m.xy * m.xy + m.yy * m.yy);
    return size * stretch <= LargestDeviceSize;
}

void setClearSource(cairo_t* cr, const std::vector<cairo_glyph_t>& glyphs) {
    cairo_text_extents_t ink;
    cairo_glyph_extents(cr, glyphs.data(), int(glyphs.size()), &ink);
    cairo_matrix_t toPixel;
    cairo_matrix_init_scale(&toPixel, 1.0 / std::max(ink.width, 1.0),
                            1.0 / std::max(ink.height, 1.0));
    cairo_matrix_translate(&toPixel, -(glyphs.front().x + ink.x_bearing),
                           -(glyphs.front().y + ink.y_bearing));
    cairo_pattern_t* pixel = cairo_pattern_create_for_surface(clearPixel());
    cairo_pattern_set_matrix(pixel, &toPixel);
    cairo_set_source(cr, pixel);
    cairo_pattern_destroy(pixel);
}

} // namespace

bool GraphicsContext::showGlyphs(const QRawFont& font, std::span<const quint32> glyphs,
                                 std::span<const QPointF> positions, const QString& text,
                                 bool rightToLeft) {
    cairo_t* cr = _cr.get();
    if (!isValid() || !drawsIntoVectors() || glyphs.size() != positions.size() || glyphs.empty() ||
        !font.isValid())
        return false;
    const double size = font.pixelSize();
    if (!std::isfinite(size) || size <= 0.0 || !fitsFontScaler(cr, size))
        return false;
    std::vector<cairo_glyph_t> placed;
    placed.reserve(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const PointD at(positions[i].x(), positions[i].y());
        if (!std::isfinite(at.x) || !std::isfinite(at.y) || !withinDevice(at))
            return false;
        placed.push_back({glyphs[i], at.x, at.y});
    }
    cairo_font_face_t* face = fontFileFace(font);
    if (!face)
        return false;
    cairo_save(cr);
    setFont(cr, face, size);
    const bool clearText = showsClearTextAsText(cr, state().fillColor);
    const auto show = [&] {
        if (clearText)
            setClearSource(cr, placed);
        else
            setSourceColor(state().fillColor, state().alpha);
        applyOperator();
        ++_drawCount;
        if (text.isEmpty()) {
            cairo_show_glyphs(cr, placed.data(), int(placed.size()));
            return;
        }
        const WrittenText written = writtenText(text, int(placed.size()));
        cairo_show_text_glyphs(cr, written.utf8.constData(), int(written.utf8.size()),
                               placed.data(), int(placed.size()), written.clusters.data(),
                               int(written.clusters.size()),
                               rightToLeft ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD
                                           : cairo_text_cluster_flags_t(0));
    };
    const bool shadow = shadowActive();
    if (shadow || !_layers.empty()) {
        cairo_text_extents_t ink;
        cairo_glyph_extents(cr, placed.data(), int(placed.size()), &ink);
        const double x = placed.front().x + ink.x_bearing, y = placed.front().y + ink.y_bearing;
        const DeviceBox box = userBoxToDevice(x, y, x + ink.width, y + ink.height);
        noteInk(box);
        // The shadow is a pass of its own beneath: the same glyphs drawn into its mask.
        if (shadow) {
            if (drawsShadowsAsPictures(cr) && state().alpha >= 1.0 &&
                state().fillColor.alpha >= 1.0f && state().blendMode == BlendMode::Normal)
                show();
            const double coverage = std::clamp(double(state().fillColor.alpha), 0.0, 1.0);
            drawShadow(box, [&](cairo_t* mask) {
                setFont(mask, face, size);
                cairo_set_source_rgba(mask, 0, 0, 0, coverage);
                cairo_show_glyphs(mask, placed.data(), int(placed.size()));
            });
        }
    }
    show();
    cairo_restore(cr);
    return true;
}

} // namespace pf
