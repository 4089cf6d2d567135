// Writes PDF pages with cairo's own text and patterns, for the import's corpus tests:
//   pdf-corpus-cairo text <file>     DejaVu Sans text: a Latin line (a WinAnsi font), Greek and
//                                    Cyrillic lines of over 100 glyphs (an Identity-H font) and
//                                    a word with the "fi" ligature glyph
//   pdf-corpus-cairo pattern <file>  a rectangle filled with a repeating cell of a red square
//   pdf-corpus-cairo mask <file>     blue painted through a soft disc (an alpha mask) and a
//                                    picture whose alpha fades across it
//   pdf-corpus-cairo map <file> [n]  a dense map: 20,000 small filled paths and 500 small
//                                    shaded pictures, each a picture of its own (an n-th of
//                                    each when n is given)
//   pdf-corpus-cairo fading <file>   discs of radial gradients whose middle stop is
//                                    see-through (cairo writes the alphas as a soft mask), some
//                                    reaching past the page's edges
// A program of its own, so that the tests draw through cairo's text and pattern calls without
// including cairo.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double PageWidth = 595;
constexpr double PageHeight = 842;

void showLine(cairo_t* cr, double y, const char* text) {
    cairo_move_to(cr, 40, y);
    cairo_show_text(cr, text);
}

// "finish" drawn with the ligature glyph for its first two letters, as a shaper would: the
// cluster maps the two characters onto the one glyph.
void showLigatureWord(cairo_t* cr, double y) {
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags;
    const char* drawn = "\xEF\xAC\x81nish"; // U+FB01 and "nish"
    cairo_scaled_font_text_to_glyphs(font, 40, y, drawn, -1, &glyphs, &glyphCount, &clusters,
                                     &clusterCount, &flags);
    // The text those glyphs stand for: the first cluster is "fi".
    const char* text = "finish";
    std::vector<cairo_text_cluster_t> wordClusters = {{2, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
    cairo_show_text_glyphs(cr, text, -1, glyphs, glyphCount, wordClusters.data(),
                           int(wordClusters.size()), cairo_text_cluster_flags_t(0));
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

void drawText(cairo_t* cr) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    showLine(cr, 60, "Plain Latin text from cairo, caf\xC3\xA9 and na\xC3\xAFve.");
    showLine(cr, 90, "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8\xCE\xB9"
                     "\xCE\xBA\xCE\xBB\xCE\xBC\xCE\xBD\xCE\xBE\xCE\xBF\xCF\x80\xCF\x81\xCF\x83"
                     "\xCF\x84\xCF\x85\xCF\x86\xCF\x87\xCF\x88\xCF\x89");
    showLine(cr, 110, "\xCE\x91\xCE\x92\xCE\x93\xCE\x94\xCE\x95\xCE\x96\xCE\x97\xCE\x98\xCE\x99"
                      "\xCE\x9A\xCE\x9B\xCE\x9C\xCE\x9D\xCE\x9E\xCE\x9F\xCE\xA0\xCE\xA1\xCE\xA3"
                      "\xCE\xA4\xCE\xA5\xCE\xA6\xCE\xA7\xCE\xA8\xCE\xA9");
    // Cyrillic, lower and upper case: 64 more glyphs.
    std::string lower, upper;
    for (unsigned code = 0x430; code < 0x450; ++code) {
        lower += char(0xC0 | (code >> 6));
        lower += char(0x80 | (code & 0x3F));
        upper += char(0xC0 | ((code - 0x20) >> 6));
        upper += char(0x80 | ((code - 0x20) & 0x3F));
    }
    showLine(cr, 130, lower.c_str());
    showLine(cr, 150, upper.c_str());
    showLigatureWord(cr, 180);
}

// A 20 x 20 cell holding a red 10 x 10 square at its top left, repeated from (25, 35) over
// the rectangle (20, 20, 200, 150).
void drawPattern(cairo_t* cr) {
    cairo_rectangle_t extents = {0, 0, 20, 20};
    cairo_surface_t* cell = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cellContext = cairo_create(cell);
    cairo_set_source_rgb(cellContext, 1, 0, 0);
    cairo_rectangle(cellContext, 0, 0, 10, 10);
    cairo_fill(cellContext);
    cairo_destroy(cellContext);

    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, -25, -35);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, 20, 20, 200, 150);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(cell);
}

// A blue square shown through a disc whose edge fades (cairo writes a soft mask), and a green
// picture fading from left to right (an image with its own soft mask).
void drawMasks(cairo_t* cr) {
    cairo_surface_t* disc = cairo_image_surface_create(CAIRO_FORMAT_A8, 120, 120);
    cairo_t* discContext = cairo_create(disc);
    cairo_pattern_t* fade = cairo_pattern_create_radial(60, 60, 20, 60, 60, 60);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_set_source(discContext, fade);
    cairo_paint(discContext);
    cairo_pattern_destroy(fade);
    cairo_destroy(discContext);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_mask_surface(cr, disc, 40, 40);
    cairo_surface_destroy(disc);

    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 60);
    cairo_t* pictureContext = cairo_create(picture);
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 100, 0);
    cairo_pattern_add_color_stop_rgba(across, 0, 0, 0.6, 0, 1);
    cairo_pattern_add_color_stop_rgba(across, 1, 0, 0.6, 0, 0);
    cairo_set_source(pictureContext, across);
    cairo_paint(pictureContext);
    cairo_pattern_destroy(across);
    cairo_destroy(pictureContext);
    cairo_set_source_surface(cr, picture, 250, 60);
    cairo_paint(cr);
    cairo_surface_destroy(picture);
}

// A map as a mapping or charting program writes one: 20,000 small triangles in colours of
// their own, then 500 pictures of 300 x 300 pixels (a shading each, as a program that draws its
// gradients as pictures writes them), every picture different; a `share`-th of them when asked.
void drawMap(cairo_t* cr, int share) {
    for (int i = 0; i < 20000 / share; ++i) {
        const double x = 10 + (i % 200) * 2.9, y = 10 + (i / 200) * 4.1;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 1, y);
        cairo_line_to(cr, x + 0.5, y + 1.8);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, (i % 97) / 96.0, (i % 89) / 88.0, (i % 83) / 82.0);
        cairo_fill(cr);
    }
    for (int i = 0; i < 500 / share; ++i) {
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 300);
        cairo_t* pictureContext = cairo_create(picture);
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 300, 300);
        cairo_pattern_add_color_stop_rgb(shade, 0, (i % 7) / 6.0, (i % 11) / 10.0, 0.5);
        cairo_pattern_add_color_stop_rgb(shade, 1, (i % 13) / 12.0, 0.2, (i % 5) / 4.0);
        cairo_set_source(pictureContext, shade);
        cairo_paint(pictureContext);
        cairo_pattern_destroy(shade);
        cairo_destroy(pictureContext);
        cairo_save(cr);
        cairo_translate(cr, 10 + (i % 25) * 22.8, 430 + (i / 25) * 20);
        cairo_scale(cr, 0.05, 0.05);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(picture);
    }
}

// Discs filled as an SVG renderer fills a shape with a gradient of its box: three stops, the
// middle one see-through, placed by the box (sizes of a fraction of a point). The first two
// reach past the page's bottom and left edges, which cut the box of cairo's soft mask.
void drawFadingDiscs(cairo_t* cr) {
    const double discs[][3] = {{100.3, PageHeight - 10.7, 40.37},
                               {-12.6, 300.2, 33.81},
                               {300.45, 400.35, 26.53},
                               {420.7, 150.15, 51.29}};
    for (const auto& disc : discs) {
        const double x = disc[0] - disc[2], y = disc[1] - disc[2], side = 2 * disc[2];
        cairo_pattern_t* blend = cairo_pattern_create_radial(0.4, 0.4, 0, 0.4, 0.4, 0.6);
        cairo_pattern_add_color_stop_rgba(blend, 0, 0.9, 0.1, 0.1, 1);
        cairo_pattern_add_color_stop_rgba(blend, 0.5, 0.1, 0.8, 0.2, 0.8);
        cairo_pattern_add_color_stop_rgba(blend, 1, 0.1, 0.2, 0.9, 1);
        cairo_matrix_t boxToUnit;
        cairo_matrix_init(&boxToUnit, side, 0, 0, side, x, y);
        cairo_matrix_invert(&boxToUnit);
        cairo_pattern_set_matrix(blend, &boxToUnit);
        cairo_arc(cr, disc[0], disc[1], disc[2], 0, 6.283185307179586);
        cairo_set_source(cr, blend);
        cairo_fill(cr);
        cairo_pattern_destroy(blend);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool map = argc > 1 && std::strcmp(argv[1], "map") == 0;
    const int share = map && argc == 4 ? std::atoi(argv[3]) : 1;
    if ((argc != 3 && !(map && argc == 4)) || share < 1 ||
        (std::strcmp(argv[1], "text") != 0 && std::strcmp(argv[1], "pattern") != 0 &&
         std::strcmp(argv[1], "mask") != 0 && !map && std::strcmp(argv[1], "fading") != 0)) {
        std::fprintf(stderr, "usage: %s text|pattern|mask|map|fading <file> (map: [n])\n", argv[0]);
        return 2;
    }
    cairo_surface_t* surface = cairo_pdf_surface_create(argv[2], PageWidth, PageHeight);
    cairo_t* cr = cairo_create(surface);
    if (std::strcmp(argv[1], "text") == 0)
        drawText(cr);
    else if (std::strcmp(argv[1], "mask") == 0)
        drawMasks(cr);
    else if (map)
        drawMap(cr, share);
    else if (std::strcmp(argv[1], "fading") == 0)
        drawFadingDiscs(cr);
    else
        drawPattern(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written ? 0 : 1;
}
