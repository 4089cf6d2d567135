// Pages reduced from what other producers write (ghostscript's inline images, matplotlib's dots
// and hexagon forms, LibreOffice's hairlines, ReportLab's alphas, fonts embedded by TeX and
// LibreOffice), each opened through the
// import program and exported again: poppler draws the export as it draws the page.
#include "import/conversion/plPDFImport.h"
#include "model/style/StyleAccess.h"
#include "tests/import/PageComparison.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRawFont>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A 200 x 200 page: `content` with `resources`; the objects from 5 on are `objects`.
QByteArray page(const std::string& content, const std::string& resources = "<< >>",
                const std::vector<std::string>& objects = {}) {
    std::vector<std::string> all = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources " +
            resources + " >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
            "\nendstream"};
    all.insert(all.end(), objects.begin(), objects.end());
    return pwtest::handWrittenPdf(all);
}

std::string stream(const std::string& entries, const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data +
           "\nendstream";
}

// Small pictures written into the content as ghostscript writes them: raw RGB whose samples
// hold the letters " EI ", hexadecimal grey, ASCII85 CMYK (red and white, which poppler's own
// conversion and ours agree on), and stencil masks (one a 1 x 1 rule, one deflated) painted in
// the fill colour.
QByteArray inlineImages() {
    const std::string rgb("\x20\x45\x49\x20\xC0\x10\x10\x10\xC0\xF0\xF0\x00", 12);
    return page("q 80 0 0 80 10 110 cm\nBI /W 2 /H 2 /BPC 8 /CS /RGB ID " + rgb + "\nEI Q\n"
                "q 80 0 0 80 110 110 cm\nBI /W 2 /H 2 /BPC 8 /CS /G /F /AHx ID 00ff80 40>\nEI Q\n"
                "q 0 0 1 rg 180 0 0 6 10 90 cm\nBI /IM true /W 1 /H 1 /BPC 1 ID " +
                std::string(1, '\0') +
                "\nEI Q\n"
                "q 0.8 0 0 rg 80 0 0 40 10 30 cm\nBI /IM true /W 4 /H 2 /F /Fl ID " +
                pwtest::deflated("\x50\xA0", 0, 0, "") +
                "\nEI Q\n"
                "q 80 0 0 40 110 30 cm\nBI /W 3 /H 1 /BPC 8 /CS /CMYK /F /A85 ID "
                "!<<'!z!<<'!~>\nEI Q\n");
}

// A 3 x 3 picture enlarged 50 times, and one that asks to be smoothed.
QByteArray enlargedPixels() {
    const std::string pixels("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF"
                             "\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF"
                             "\x00\xFF\xFF\x80\x80\x80\xFF\x00\xFF",
                             27);
    const std::string image = "/Type /XObject /Subtype /Image /Width 3 /Height 3 "
                              "/ColorSpace /DeviceRGB /BitsPerComponent 8";
    return page("q 150 0 0 150 5 45 cm /Sharp Do Q q 40 0 0 40 155 155 cm /Smooth Do Q",
                "<< /XObject << /Sharp 5 0 R /Smooth 6 0 R >> >>",
                {stream(image, pixels), stream(image + " /Interpolate true", pixels)});
}

// matplotlib's dotted and dashed lines (round dots of length 0), a dashed frame and a dash
// pattern scaled by the CTM.
QByteArray dashes() {
    return page("0 0 1 RG 4 w [12 6] 3 d 10 185 m 190 185 l S\n"
                "1 J 3 w [0 9] 0 d 10 150 m 60 110 140 190 190 150 c S\n"
                "0 J 0 0 0 RG 2 w [20 5 5 5] 0 d 20 20 160 90 re S\n"
                "q 2 0 0 2 0 0 cm 1 w [4 2] 1 d 10 62 m 90 62 l S Q\n");
}

// LibreOffice's hairlines (width 0), and a width that the CTM makes far thinner than a pixel.
QByteArray hairlines() {
    return page("0 w 0 0 1 RG 10 10 m 190 190 l S 20 20 160 160 re S\n"
                "0 0.5 0 RG 10 100 m 190 100 l S\n"
                "q 0.001 0 0 0.001 0 0 cm 1 w 10000 50000 m 190000 50000 l S Q\n");
}

// ReportLab's alphas: a set of only the stroke alpha keeps the fill alpha of the set before;
// a set of a line width strokes with it.
QByteArray parameterSets() {
    return page("/Fill gs /Stroke gs 0 0 1 rg 20 20 100 100 re f 1 0 0 rg 80 80 100 100 re f\n"
                "0 0 0 RG /Width gs 10 190 m 190 190 l S\n",
                "<< /ExtGState << /Fill << /ca 0.5 >> /Stroke << /CA 0.8 >> "
                "/Width << /LW 6 >> >> >>");
}

// matplotlib's hexbin: one form drawn again and again, coloured (and lined) before each Do.
QByteArray colouredForms() {
    return page("1 0 0 rg 0 0 1 RG 6 w q 1 0 0 1 20 20 cm /Hex Do Q\n"
                "0 0.6 0 rg 1 0 1 RG 1 w q 1 0 0 1 100 100 cm /Hex Do Q\n"
                "/Half gs 0 0 1 rg q 1 0 0 1 120 20 cm /Hex Do Q\n",
                "<< /XObject << /Hex 5 0 R >> /ExtGState << /Half << /ca 0.5 /CA 0.5 >> >> >>",
                {stream("/Type /XObject /Subtype /Form /BBox [0 0 60 60]",
                        "10 0 m 40 0 l 50 25 l 40 50 l 10 50 l 0 25 l h B")});
}

// The bytes of an installed font file; empty when it is missing.
std::string installedFont(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// A font embedded under a name no installed font has (as TeX's and LibreOffice's subsets), and
// one embedded under an installed font's name with other glyphs (as TeX's large delimiters
// under a "CMEX10" of another foundry): both are drawn with the file's glyphs. `font` holds the
// font dictionary's entries, `file` the font file stream's.
QByteArray embeddedFont(const std::string& font, const std::string& file, const std::string& data,
                        const std::string& content =
                            "0 0.5 0 rg BT /F1 36 Tf 10 140 Td (Glyphs) Tj 0 -50 Td "
                            "[(Wa) 120 (ve)] TJ ET\n"
                            "1 0 0 rg BT /F1 24 Tf 150 Tz 10 20 Td 2 Tc (fi!) Tj ET\n") {
    if (data.empty())
        return {};
    return page(content, "<< /Font << /F1 5 0 R >> >>",
                {"<< /Type /Font " + font + " /FontDescriptor 6 0 R >>",
                 "<< /Type /FontDescriptor /FontName /Embedded /Flags 32 /ItalicAngle 0 "
                 "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 "
                 "/FontBBox [-200 -300 1200 1000] " + file + " 7 0 R >>",
                 stream("", data)});
}


// The advances of the codes 32 to 126 of the font file, as a font dictionary's entries.
std::string asciiWidths(const char* path) {
    const QRawFont font(QString::fromLatin1(path), 1000);
    std::string entries = "/FirstChar 32 /LastChar 126 /Widths [";
    for (char code = 32; code <= 126; ++code) {
        const QList<quint32> glyph = font.glyphIndexesForString(QString(QChar(code)));
        const QList<QPointF> advance =
            font.advancesForGlyphIndexes(glyph, QRawFont::UseDesignMetrics);
        entries += " " + std::to_string(advance.isEmpty() ? 0 : qRound(advance[0].x()));
    }
    return entries + "]";
}

QByteArray embeddedType1() {
    const char* path = "/usr/share/fonts/type1/urw-base35/C059-Roman.t1";
    return embeddedFont("/Subtype /Type1 /BaseFont /ABCDEF+PwUnlistedSerif " + asciiWidths(path),
                        "/FontFile", installedFont(path));
}

// Outlined letters (stroked, filled and stroked), a hidden word and a raised one, as the
// embedded font's glyphs; then a word that only clips the band painted after it (a heading
// filled with a gradient or a picture).
QByteArray embeddedType1RenderModes() {
    const char* path = "/usr/share/fonts/type1/urw-base35/C059-Roman.t1";
    return embeddedFont("/Subtype /Type1 /BaseFont /ABCDEF+PwUnlistedSerif " + asciiWidths(path),
                        "/FontFile", installedFont(path),
                        "0 0 1 RG 1.5 w 1 0.8 0 rg BT /F1 40 Tf 10 140 Td 1 Tr (Glyph) Tj "
                        "0 -60 Td 2 Tr (Ws) Tj 3 Tr (xx) Tj 0 Tr 15 Ts (up) Tj ET\n"
                        "q BT /F1 50 Tf 7 Tr 10 20 Td (Clip) Tj ET 0 0.6 0 rg 5 5 190 60 re f Q\n"
                        "0 0 0 rg 5 5 5 5 re f\n");
}

QByteArray embeddedTrueTypeUnderAnotherName() {
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    return embeddedFont("/Subtype /TrueType /BaseFont /DejaVuSans /Encoding /WinAnsiEncoding " +
                            asciiWidths(path),
                        "/FontFile2", installedFont(path));
}

// Text in each render mode in an installed font: filled, stroked (outlined headings), both,
// and invisible (the words over a scan); modes 4 to 6 paint as 0 to 2 and clip what follows
// up to the Q, which is nothing (the import, which keeps such text as text, clips nothing and
// says so). Then a formula whose exponent and index ride on the rise, as
// LibreOffice and groff write them.
QByteArray textRenderModes() {
    return page("BT /F1 28 Tf 1 0 0 rg 10 165 Td (Fill) Tj 0 0 1 RG 1.5 w 1 Tr 80 0 Td (Line) Tj\n"
                "2 Tr 1 0.8 0 rg 0 0.5 0 RG -80 -40 Td (Both) Tj 3 Tr 90 0 Td (Hidden) Tj ET\n"
                "q BT /F1 22 Tf 0 g 4 Tr 10 85 Td (Clip) Tj 5 Tr 55 0 Td (and) Tj 6 Tr 55 0 Td "
                "(paint) Tj ET Q\n"
                "BT 0 Tr 0 g /F1 24 Tf 10 30 Td (x) Tj /F1 14 Tf 10 Ts (2) Tj /F1 24 Tf 0 Ts "
                "( + y) Tj /F1 14 Tf -5 Ts (i) Tj ET\n",
                "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
}

// One form showing words in the font, render mode and spacing of its `Do` (it names no font of
// its own), called plainly, after `3 Tr` (words over a scan) and after `1 Tr` with a rise and
// a character spacing; its middle word is set between q and Q in mode 0, which Q undoes.
QByteArray formsInTextState() {
    return page("/F1 22 Tf 0 0 1 RG 1 w 1 0 0 rg q 1 0 0 1 10 160 cm /Words Do Q\n"
                "3 Tr q 1 0 0 1 10 100 cm /Words Do Q\n"
                "1 Tr 6 Ts 2 Tc q 1 0 0 1 10 40 cm /Words Do Q\n",
                "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> "
                "/XObject << /Words 5 0 R >> >>",
                {stream("/Type /XObject /Subtype /Form /BBox [0 0 190 40] /Resources << >>",
                        "BT 0 10 Td (Form) Tj ET q 0 Tr BT 65 10 Td (kept) Tj ET Q "
                        "BT 115 10 Td (state) Tj ET")});
}

// A Type 3 font's glyphs (a filled square whose procedure sets a colour, which a glyph without
// colours of its own ignores, a stroked bar with its own line width, without colours too, and a
// square in its own colour) in each render mode: filled, stroked,
// both, hidden, then stroked and clipping a band, and only clipping another. Stroked or
// clipping, a glyph is the outline of what it paints. (Filled, the square in its own colour is
// left out: poppler's cairo output paints it in the text's colour, its other output and
// ghostscript in its own, as the import does.)
QByteArray type3RenderModes() {
    const std::vector<std::string> glyphs = {
        "1000 0 0 0 800 800 d1 0 0 1 rg 100 0 m 700 0 l 700 800 l 100 800 l h f",
        "1000 0 0 0 800 800 d1 80 w 100 100 m 700 700 l S",
        "1000 0 d0 0 0.7 0 rg 100 0 m 700 0 l 700 800 l 100 800 l h f"};
    std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 "
        "0 0] /CharProcs << /sq 6 0 R /bar 7 0 R /own 8 0 R >> /Encoding << /Differences [65 /sq "
        "/bar /own] >> /FirstChar 65 /LastChar 67 /Widths [1000 1000 1000] >>"};
    for (const std::string& glyph : glyphs)
        objects.push_back(stream("", glyph));
    return page("1 0 0 rg 0 0 1 RG 3 w BT /T3 28 Tf 10 160 Td (AB) Tj 1 Tr 95 0 Td (ABC) Tj ET\n"
                "BT /T3 28 Tf 10 110 Td 2 Tr (ABC) Tj 3 Tr 95 0 Td (ABC) Tj ET\n"
                "q BT /T3 28 Tf 10 60 Td 5 Tr (ABC) Tj ET 0 0.6 0.6 rg 0 50 200 50 re f Q\n"
                "q BT /T3 28 Tf 10 10 Td 7 Tr (ABC) Tj ET 0 0.6 0.6 rg 0 0 200 50 re f Q\n",
                "<< /Font << /T3 5 0 R >> >>", objects);
}

struct Imported {
    plDatabaseGroup::Members elements;
    pf::Size size;
    QStringList errors;
};

Imported imported(const QByteArray& pdf) {
    plPDFImport import;
    if (!import.setData(pdf, QStringLiteral("pdf")) || !import.parse())
        return {};
    return {import.databaseElements(), import.documentBounds().size, import.parser()->errors()};
}

} // namespace

// Each page through the import program (the child that reads the file) and the PDF export,
// both drawn by pdftocairo at 144 dpi; a row may differ by its limit, for the reason beside it.
TEST(ReducedProducerPages, ExportsLookAsPopplerDrawsThePages) {
    const struct {
        const char* name;
        QByteArray pdf;
        double allowed;       // fraction of pixels
        bool hasText = false; // pdftotext reads the same words in both, hidden ones included
        const char* error = nullptr; // what the import says it changed
    } pages[] = {
        // The pictures' edges, each drawn once by each side.
        {"reduced-inline-images", inlineImages(), 0.002},
        // The export's picture is the pixels repeated into blocks, which the viewer shrinks
        // smoothly: a seam a pixel wide where two blocks meet.
        {"reduced-enlarged-pixels", enlargedPixels(), 0.005},
        // The dots and dashes of the curve are cut from its flattened outline (within 0.05 pt).
        {"reduced-dashes", dashes(), 0.004},
        // Both sides draw a hairline a pixel wide, the export's 0.25-point line included.
        {"reduced-hairlines", hairlines(), 0.002},
        {"reduced-parameter-sets", parameterSets(), 0.002},
        {"reduced-coloured-forms", colouredForms(), 0.002},
        // The glyphs' edges: the original's are placed on the pixel grid.
        {"reduced-embedded-type1", embeddedType1(), 0.01},
        {"reduced-embedded-truetype-renamed", embeddedTrueTypeUnderAnotherName(), 0.01},
        {"reduced-embedded-type1-render-modes", embeddedType1RenderModes(), 0.01},
        // The glyphs' edges, as above; Helvetica is the same installed stand-in on both sides.
        {"reduced-text-render-modes", textRenderModes(), 0.01, true,
         "Text kept as text cannot clip: what it clips was imported unclipped."},
        {"reduced-forms-in-text-state", formsInTextState(), 0.01, true},
        {"reduced-type3-render-modes", type3RenderModes(), 0.01},
    };
    for (const auto& row : pages) {
        SCOPED_TRACE(row.name);
        if (row.pdf.isEmpty()) {
            std::cout << row.name << ": its font is not installed, left out\n";
            continue;
        }
        const Imported page = imported(row.pdf);
        ASSERT_FALSE(page.elements.empty());
        const QByteArray exported = pwtest::exportedPage(page.elements, page.size);
        const pwtest::PageDifference difference =
            pwtest::compareWithPdftocairo(row.pdf, exported, row.name, 144);
        std::cout << row.name << ": " << difference.differingFraction * 100 << " % differ\n";
        EXPECT_LT(difference.differingFraction, row.allowed) << difference.report;
        if (row.hasText) {
            EXPECT_EQ(pwtest::wordsOf(exported), pwtest::wordsOf(row.pdf));
        }
        if (row.error) {
            EXPECT_TRUE(page.errors.contains(QString::fromUtf8(row.error)))
                << page.errors.join('\n').toStdString();
        }
    }
}

// Invisible text that clips paints nothing the page's budget counts: a page of many thousands
// of its glyphs still ends, and says that part of it was left out.
TEST(ReducedProducerPages, TextThatOnlyClipsStaysBounded) {
    const char* path = "/usr/share/fonts/type1/urw-base35/C059-Roman.t1";
    const std::string line = "(" + std::string(4000, 'W') + ") Tj ";
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += line;
    const QByteArray pdf =
        embeddedFont("/Subtype /Type1 /BaseFont /ABCDEF+PwUnlistedSerif " + asciiWidths(path),
                     "/FontFile", installedFont(path),
                     "BT /F1 10 Tf 7 Tr " + lines + "ET 0 0 1 rg 5 5 190 190 re f\n");
    if (pdf.isEmpty())
        GTEST_SKIP() << "its font is not installed";
    const Imported page = imported(pdf);
    EXPECT_FALSE(page.elements.empty());
    EXPECT_TRUE(page.errors.contains("The page is too complex: part of it was not imported."))
        << page.errors.join('\n').toStdString();
}

// Type 3 glyphs each showing eight of the next, five deep, stroked or clipping (the outline
// gathered from every glyph within): the page still ends within its budget, and says that part
// of it was left out.
TEST(ReducedProducerPages, NestedType3GlyphsStayBounded) {
    std::string procedures, differences = "97";
    std::vector<std::string> objects = {""};
    for (char glyph = 'a'; glyph <= 'f'; ++glyph) {
        procedures += std::string(" /") + glyph + " " + std::to_string(6 + glyph - 'a') + " 0 R";
        differences += std::string(" /") + glyph;
        const std::string next = "BT /T3 120 Tf (" + std::string(8, char(glyph + 1)) + ") Tj ET";
        objects.push_back(stream("", "1000 0 d0 " + (glyph == 'f' ? "0 0 900 900 re f" : next)));
    }
    objects[0] = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 "
                 "0 0.001 0 0] /CharProcs <<" +
                 procedures + " >> /Encoding << /Differences [" + differences +
                 "] >> /Resources << /Font << /T3 5 0 R >> >> >>";
    for (const char* mode : {"1", "7"}) {
        SCOPED_TRACE(mode);
        const QByteArray pdf =
            page(std::string("BT /T3 20 Tf ") + mode + " Tr 10 100 Td (aaaaaaaa) Tj ET",
                 "<< /Font << /T3 5 0 R >> >>", objects);
        const QStringList errors = imported(pdf).errors;
        EXPECT_TRUE(errors.contains("The page is too complex: part of it was not imported."))
            << errors.join('\n').toStdString();
    }
}
