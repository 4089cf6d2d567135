// Files made on the machine, by cairo and by ghostscript, parse into the fills, strokes, clips
// and texts their sources drew.
#include "import/pdf/KVPDFParser.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/PdfSurface.h"
#include "platform/services/PostScriptConverter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Kind = pw::PdfOperationKind;

// Takes the record's path through the matrix in force when it was painted, so that it can be
// compared with the coordinates the source drew in. Clipping paths are used without this step
// throughout: they are already held in page coordinates.
pf::PlatformPath onPage(const KVPDFGraphicState& state) {
    return state.bp().transformed(state.currentMatrix());
}

// The kind is tested before `skip--`, so only records of that kind use up the skip: with skip 1, a
// stroke between two fills is passed over and the second fill is returned. The pointer leads into
// the parser's own records and must not outlive them.
const pw::PdfOperationRecord* firstOf(const KVPDFParser& parser, Kind kind, int skip = 0) {
    for (const pw::PdfOperationRecord& record : parser.parsedPDF())
        if (record.operation == kind && skip-- == 0)
            return &record;
    // Fewer than skip + 1 matches give null, so callers assert on the pointer before reading
    // through it.
    return nullptr;
}

void expectRect(const pf::Rect& actual, const pf::Rect& expected, double tolerance) {
    EXPECT_NEAR_TOL(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR_TOL(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR_TOL(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR_TOL(actual.size.height, expected.size.height, tolerance);
}

// The page as the records draw it (fills, strokes and their clips, text as its baseline
// origin), for a person to compare with the source.
void savePicture(const KVPDFParser& parser, const std::string& name) {
    const pf::Size size = parser.sizeHints();
    // Two pixels to the point: a 200 × 100 page becomes 400 × 200 pixels, and 144 dpi, twice 72,
    // lets the drawing below stay in points.
    pf::BitmapSurface surface(int(size.width) * 2, int(size.height) * 2, 144);
    pf::GraphicsContext& gc = surface.context();
    gc.setFillColor({1, 1, 1});
    gc.fillRect({0, 0, size.width, size.height});
    for (const pw::PdfOperationRecord& record : parser.parsedPDF()) {
        const KVPDFGraphicState& state = record.graphicState;
        // Clips only ever narrow. Without a save and restore around each record, one record's
        // clips would also cut all the later ones.
        gc.saveGState();
        for (const auto& clip : state.clippingPaths())
            gc.addClip(*clip);
        if (record.operation == Kind::fill) {
            gc.setFillColor(state.color().toRGB());
            gc.fill(onPage(state));
        } else if (record.operation == Kind::stroke) {
            gc.setStrokeColor(state.strokeColor().toRGB());
            // The path is already in page coordinates, so the width has to be scaled by hand. The
            // root of the determinant is the mean scale: a matrix scaling by 2 and 8 has
            // determinant 16, and a width of 3 becomes 12. A flipped axis makes the determinant
            // negative, hence the absolute value.
            gc.setLineWidth(state.lineWidth() *
                            std::sqrt(std::abs(state.currentMatrix().determinant())));
            gc.strokePath(onPage(state));
        } else if (record.operation == Kind::text) {
            // The text matrix applies first, then the current matrix; a bar of 40 × 2 points marks
            // the spot in place of glyphs.
            const pf::PointD origin = state.currentMatrix().transformPoint(
                state.textMatrix()->transformPoint(pf::PointD(0, 0)));
            gc.setFillColor({0, 0, 0});
            gc.fillRect({float(origin.x), float(origin.y), 40, 2});
        }
        gc.restoreGState();
    }
    surface.image().qImage().save(QString::fromStdString(pwtest::outputPath(name)));
}

} // namespace

TEST(PdfImportCorpus, CairoDrawing) {
    pf::PdfSurface surface(pf::Size(200, 100));
    pf::GraphicsContext& gc = surface.context();
    gc.setFillColor({1, 0, 0});
    gc.fillRect({10, 10, 50, 30});
    pf::PlatformPath line;
    line.moveTo({100, 10});
    line.lineTo({150, 60});
    gc.setStrokeColor({0, 0, 1});
    gc.setLineWidth(3);
    gc.strokePath(line);
    gc.saveGState();
    gc.clipToRect({120, 50, 40, 40});
    gc.setFillColor({0, 1, 0});
    // Reaches past the clip on all four sides, so the path's bounds and the clip's cannot be
    // mistaken for each other.
    gc.fillRect({110, 40, 80, 55});
    gc.restoreGState();
    ASSERT_TRUE(surface.finish());

    KVPDFParser parser(surface.bytes());
    // Must come before savePicture, which sizes its bitmap from these hints.
    parser.setSizeHintsFromPDFData(0);
    EXPECT_EQ(parser.sizeHints(), pf::Size(200, 100));
    ASSERT_TRUE(parser.parsePage(0));
    savePicture(parser, "pdf-corpus-cairo.png");

    const pw::PdfOperationRecord* red = firstOf(parser, Kind::fill);
    const pw::PdfOperationRecord* blue = firstOf(parser, Kind::stroke);
    const pw::PdfOperationRecord* green = firstOf(parser, Kind::fill, 1);
    ASSERT_TRUE(red && blue && green);
    EXPECT_EQ(red->graphicState.color().toRGB(), pf::Color(1, 0, 0));
    expectRect(onPage(red->graphicState).bounds(), {10, 10, 50, 30}, 1e-3);
    // Red was filled before the clip was set, so a clip here would have leaked from a later state.
    EXPECT_TRUE(red->graphicState.clippingPaths().empty());

    EXPECT_EQ(blue->graphicState.strokeColor().toRGB(), pf::Color(0, 0, 1));
    // The bounds are those of the bare path, from (100, 10) to (150, 60), without the line's
    // width.
    expectRect(onPage(blue->graphicState).bounds(), {100, 10, 50, 50}, 1e-3);
    EXPECT_NEAR_TOL(blue->graphicState.lineWidth() *
                        std::sqrt(std::abs(blue->graphicState.currentMatrix().determinant())),
                    3, 1e-3);

    EXPECT_EQ(green->graphicState.color().toRGB(), pf::Color(0, 1, 0));
    ASSERT_EQ(green->graphicState.clippingPaths().size(), 1u);
    expectRect(green->graphicState.clippingPaths()[0]->bounds(), {120, 50, 40, 40}, 1e-3);
    EXPECT_TRUE(firstOf(parser, Kind::clipping));
    // The green fill counts in full, not cut to its clip: x runs from 10 to 110 + 80 = 190 and y
    // from 10 to 40 + 55 = 95, which gives 180 × 85.
    expectRect(parser.bounds(), {10, 10, 180, 85}, 2);
    EXPECT_TRUE(parser.errors().isEmpty());
}

TEST(PdfImportCorpus, GhostscriptDrawing) {
    // The bounding box becomes the page size checked below. The clip is a triangle, and rectfill
    // paints its own rectangle without touching the current path that clip leaves behind.
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n"
                           "%%BoundingBox: 0 0 300 200\n"
                           "/Helvetica findfont 24 scalefont setfont\n"
                           "20 150 moveto (Hello) show\n"
                           "1 0 0 setrgbcolor 20 20 100 50 rectfill\n"
                           "0 0 1 setrgbcolor 3 setlinewidth 150 20 moveto 280 120 lineto stroke\n"
                           "newpath 160 100 moveto 260 100 lineto 260 180 lineto closepath clip\n"
                           "0 1 0 setrgbcolor 150 90 140 100 rectfill\n"
                           "showpage\n";
    const pf::Result<QByteArray> converted = pf::PostScriptConverter::convertToPdf(eps);
    ASSERT_TRUE(converted) << converted.error().toStdString();
    const QByteArray& pdf = converted.value();

    KVPDFParser parser(pdf);
    parser.setSizeHintsFromPDFData(0);
    EXPECT_EQ(parser.sizeHints(), pf::Size(300, 200));
    ASSERT_TRUE(parser.parsePage(0));
    savePicture(parser, "pdf-corpus-ghostscript.png");

    const pw::PdfOperationRecord* text = firstOf(parser, Kind::text);
    ASSERT_TRUE(text);
    // The word has to arrive whole in one record; split into runs, the first would hold only part
    // of it.
    EXPECT_EQ(text->graphicState.attributedString()->string(), "Hello");
    const pf::PointD origin = text->graphicState.currentMatrix().transformPoint(
        text->graphicState.textMatrix()->transformPoint(pf::PointD(0, 0)));
    EXPECT_NEAR_TOL(origin.x, 20, 1);
    EXPECT_NEAR_TOL(origin.y, 145, 7); // the baseline at 150, less the descender

    // Text has a kind of its own, so the word shown earlier does not count as the first fill.
    const pw::PdfOperationRecord* red = firstOf(parser, Kind::fill);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->graphicState.color().toRGB(), pf::Color(1, 0, 0));
    expectRect(onPage(red->graphicState).bounds(), {20, 20, 100, 50}, 0.1);
    const pw::PdfOperationRecord* blue = firstOf(parser, Kind::stroke);
    ASSERT_TRUE(blue);
    expectRect(onPage(blue->graphicState).bounds(), {150, 20, 130, 100}, 0.1);
    EXPECT_NEAR_TOL(blue->graphicState.lineWidth() *
                        std::sqrt(std::abs(blue->graphicState.currentMatrix().determinant())),
                    3, 0.01);
    const pw::PdfOperationRecord* green = firstOf(parser, Kind::fill, 1);
    ASSERT_TRUE(green);
    EXPECT_EQ(green->graphicState.color().toRGB(), pf::Color(0, 1, 0));
    ASSERT_EQ(green->graphicState.clippingPaths().size(), 1u);
    // Only the triangle's extent is compared: x from 160 to 260, y from 100 to 180.
    expectRect(green->graphicState.clippingPaths()[0]->bounds(), {160, 100, 100, 80}, 0.1);
}
