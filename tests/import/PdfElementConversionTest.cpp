// Records of a scanned page turned into elements: fills and strokes, stroke widths, the page
// flip, clipping as nested mask groups, and images and text drawn where the source draws them.
#include "import/conversion/PdfElementConversion.h"

#include "import/pdf/KVPDFParser.h"
#include "tests/import/ChartFiles.h"
#include "tests/import/PageComparison.h"
#include "tests/import/PdfFixture.h"

#include "model/images/KVImage.h"
#include "model/style/plAttribute.h"
#include "model/elements/plDatabaseMaskGroup.h"
#include "model/elements/plDatabaseShape.h"
#include "tests/support/TestSupport.h"
#include "platform/graphics/BitmapSurface.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Members = plDatabaseGroup::Members;

// The elements of a one-page 612 x 792 file with the content, scanned in this process.
Members elementsOfFile(const QByteArray& pdf) {
    KVPDFParser parser(pdf, KVPDFParser::Isolation::InProcess);
    parser.setSizeHintsFromPDFData(0);
    EXPECT_TRUE(parser.parsePage(0));
    return pw::PdfElementConversion(parser.sizeHints(), nullptr).elements(parser.parsedPDF());
}

Members elementsOf(const std::string& content, const std::string& resources = "<< >>") {
    return elementsOfFile(pwtest::pdfWithContent(content, resources));
}

const plDatabaseShape& shapeAt(const Members& elements, size_t index) {
    const auto* shape = dynamic_cast<const plDatabaseShape*>(elements.at(index).get());
    EXPECT_NE(shape, nullptr);
    return *shape;
}

} // namespace

TEST(PdfElementConversion, FillThenStrokeGivesTwoShapesInOnePlace) {
    const Members elements = elementsOf("1 0 0 rg 0 0 1 RG 100 100 200 50 re B");
    ASSERT_EQ(elements.size(), 2u);
    const plDatabaseShape& fill = shapeAt(elements, 0);
    const plDatabaseShape& stroke = shapeAt(elements, 1);
    EXPECT_EQ(fill.attribute()->fillMode(), plAttribute::FillColor);
    EXPECT_EQ(fill.attribute()->lineDashStyle(), plAttribute::DashNone);
    EXPECT_EQ(fill.attribute()->fillColor(), pf::Color(1, 0, 0, 1));
    EXPECT_EQ(stroke.attribute()->fillMode(), plAttribute::FillNone);
    EXPECT_EQ(stroke.attribute()->lineDashStyle(), plAttribute::DashSolid);
    EXPECT_EQ(stroke.attribute()->strokeColor(), pf::Color(0, 0, 1, 1));
    EXPECT_EQ(fill.bounds(), stroke.bounds());
}

TEST(PdfElementConversion, PageFlipPutsAFillAtY700NearTheTop) {
    const Members elements = elementsOf("0 700 50 10 re f");
    ASSERT_EQ(elements.size(), 1u);
    const pf::Rect bounds = elements[0]->bounds();
    EXPECT_NEAR_TOL(bounds.origin.y, 82.0, 1e-3);
    EXPECT_NEAR_TOL(bounds.origin.y + bounds.size.height, 92.0, 1e-3);
    EXPECT_NEAR_TOL(bounds.origin.x, 0.0, 1e-3);
}

TEST(PdfElementConversion, StrokeWidthFollowsTheAreaScaleOfTheMatrix) {
    const struct {
        const char* name;
        const char* content;
        double width;
    } cases[] = {
        {"scaled by 3", "3 0 0 3 0 0 cm 2 w 10 10 m 50 10 l S", 6.0},
        {"turned, non-uniform", "0 1 -0.3333333 0 100 0 cm 6 w 10 10 m 50 10 l S", 3.4641},
        {"mirrored and scaled by 3", "-3 0 0 3 300 0 cm 2 w 10 10 m 50 10 l S", 6.0},
        // The thinnest line the device draws comes in at a width the drawing draws.
        {"hairline", "3 0 0 3 0 0 cm 0 w 10 10 m 50 10 l S", pw::PdfElementConversion::HairlineWidth},
        {"thinner than the drawing draws", "0.001 0 0 0.001 0 0 cm 1 w 10 10 m 50000 10 l S",
         pw::PdfElementConversion::HairlineWidth},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Members elements = elementsOf(test.content);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_NEAR_TOL(elements[0]->attribute()->strokeWidth(), test.width, 1e-3);
    }
}

TEST(PdfElementConversion, NestedClipsNestMaskGroupsFirstClipOutermost) {
    const Members single = elementsOf("10 10 300 300 re W n 0 0 1 rg 50 50 100 100 re f");
    ASSERT_EQ(single.size(), 1u);
    const auto* mask = dynamic_cast<const plDatabaseMaskGroup*>(single[0].get());
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->elementsInGroup().size(), 2u);
    EXPECT_EQ(mask->elementsInGroup()[0]->attribute()->fillMode(), plAttribute::FillColor);

    const Members nested = elementsOf(
        "10 10 300 300 re W n 20 20 100 400 re W n 0 0 1 rg 0 0 600 700 re f");
    ASSERT_EQ(nested.size(), 1u);
    const auto* outer = dynamic_cast<const plDatabaseMaskGroup*>(nested[0].get());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->elementsInGroup().size(), 2u);
    // The outer mask is the first clip (10, 10, 300, 300), flipped onto the page's top.
    EXPECT_EQ(outer->elementsInGroup()[1]->bounds(), pf::Rect(10, 482, 300, 300));
    const auto* inner = dynamic_cast<const plDatabaseMaskGroup*>(outer->elementsInGroup()[0].get());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->elementsInGroup()[1]->bounds(), pf::Rect(20, 372, 100, 400));
    EXPECT_NE(dynamic_cast<const plDatabaseShape*>(inner->elementsInGroup()[0].get()), nullptr);
}

TEST(PdfElementConversion, RecordsWithoutElementsAreSkipped) {
    EXPECT_TRUE(elementsOf("q 1 0 0 1 5 5 cm Q").empty());
    EXPECT_TRUE(elementsOf("10 10 m 50 50 l W n").empty());
}

// Images and text are compared with the source page as the PDF view library draws both: the
// import re-exported as PDF and rasterised beside the source.
TEST(PdfElementConversion, ImagesAndTextLandUprightWhereTheSourceDrawsThem) {
    pwtest::PdfBuilder builder;
    // Red above blue (PDF gives the top row first), large enough that smoothing stays at the
    // seam.
    std::string samples;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column)
            samples += row < 32 ? std::string("\xff\x00\x00", 3) : std::string("\x00\x00\xff", 3);
    QPDFObjectHandle image = builder.stream(
        samples, "<< /Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB "
                 "/BitsPerComponent 8 >>");
    const std::string resources =
        "<< /XObject << /Im " + std::to_string(image.getObjectID()) +
        " 0 R >> /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
        "/Encoding /WinAnsiEncoding >> >> >>";
    builder.addPage("q 200 0 0 100 300 600 cm /Im Do Q "
                    "BT /F1 36 Tf 60 400 Td (Upright Text) Tj ET "
                    "BT /F1 1 Tf 24 0 0 24 60 300 Tm (Scaled by Tm) Tj ET "
                    "q 0 1 -1 0 500 100 cm BT /F1 20 Tf 0 0 Td (Turned) Tj ET Q",
                    resources);
    const QByteArray pdf = builder.data();
    const Members elements = elementsOfFile(pdf);
    EXPECT_EQ(elements.size(), 4u);
    const pwtest::PageDifference difference =
        pwtest::comparePage(pdf, elements, pf::Size(612, 792), "conversion-upright");
    EXPECT_LT(difference.differingFraction, 0.02) << difference.report;
}

// A run of text becomes a box that shows all of it, at every size and however the size is
// given (the font size, the text matrix, or cairo's mirrored text matrix under a flipped CTM),
// drawn where the source draws it, at the size the page shows.
TEST(PdfElementConversion, TextShowsAllItsWordsWhereTheSourceDrawsThemAtEverySize) {
    const std::string resources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont "
                                  "/Helvetica /Encoding /WinAnsiEncoding >> >> >>";
    const double sizes[] = {4, 6.667, 10, 12, 20, 48};
    std::string content;
    double y = 740;
    for (const double size : sizes) {
        const std::string s = std::to_string(size);
        const std::string label = "(Label of " + s.substr(0, s.find('.') + 2) + " points) Tj ET ";
        content += "BT /F1 " + s + " Tf 30 " + std::to_string(y) + " Td " + label;
        content += "BT /F1 1 Tf " + s + " 0 0 " + s + " 220 " + std::to_string(y) + " Tm " + label;
        content += "q 1 0 0 -1 0 792 cm BT " + s + " 0 0 -" + s + " 410 " +
                   std::to_string(792 - y) + " Tm /F1 1 Tf " + label + "Q ";
        y -= size * 1.5 + 8;
    }
    const QByteArray pdf = pwtest::pdfWithContent(content, resources);
    const Members elements = elementsOfFile(pdf);
    ASSERT_EQ(elements.size(), 3 * std::size(sizes));
    for (size_t i = 0; i < elements.size(); ++i) {
        const double size = sizes[i / 3];
        SCOPED_TRACE("size " + std::to_string(size) + ", way " + std::to_string(i % 3));
        std::unique_ptr<kvObject> copy = shapeAt(elements, i).copyObject();
        auto& box = static_cast<plDatabaseShape&>(*copy);
        pf::BitmapSurface surface(8, 8);
        box.drawRect(box.bounds(), surface.context(), false, nullptr, 72.0f);
        EXPECT_FALSE(box.extraText()) << "every word shows";
        const pf::AttributedString& text = box.attribute()->fillText();
        ASSERT_FALSE(text.runs().empty());
        EXPECT_NEAR(text.runs().front().attributes.fontSize, size, 1e-3)
            << "the font is as large as the page shows it";
        EXPECT_NEAR(box.bounds().size.height, size, size * 0.6 + 2.0) << "one line high";
    }
    const pwtest::PageDifference difference =
        pwtest::comparePage(pdf, elements, pf::Size(612, 792), "conversion-text-sizes");
    // Each label starts where the source's does; along a line, the advances of the font
    // Helvetica is found as here and the widths poppler takes for it part by a few pixels.
    EXPECT_LT(difference.differingFraction, 0.02) << difference.report;
}

// Lines spaced as justified and kerned text is spaced (word spacing, horizontal scaling, arrays
// of kerned strings, a composite font's own widths) come in one box per kerned run and look as
// poppler draws the source: each glyph where the source puts it. So does a title cairo kerned
// by its font's pairs, in the font the import finds for it too: the layout's own kerning of
// those pairs is not added to the page's.
TEST(PdfElementConversion, SpacedAndKernedLinesLookAsTheSourceDrawsThem) {
    const std::string resources =
        "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
        "/Encoding /WinAnsiEncoding >> >> >>";
    // The spacing is text state: what a line sets holds for the lines after it.
    const struct {
        const char* line;
        size_t boxes;
    } lines[] = {
        {"9 Tw (Words set wide apart by justification) Tj", 1},
        {"55 Tz (Narrowed by the horizontal scaling) Tj", 1},
        {"3 Tw 140 Tz 1 Tc (Stretched and spaced) Tj", 1},
        {"[(K) 90 (erned) -40 ( w) 60 (ords in) 30 ( one run)] TJ", 1},
        {"[(Apart) -1500 (by) -2500 (gaps)] TJ", 3},
    };
    std::string content;
    double y = 740;
    size_t boxes = 0;
    for (const auto& line : lines) {
        content += "BT /F1 16 Tf 30 " + std::to_string(y) + " Td " + line.line + " ET ";
        y -= 40;
        boxes += line.boxes;
    }
    const QTemporaryDir folder;
    QFile title(pwtest::gnuplotTitle(folder, "WAVE AVATAR Tower, Yokohama", "title.pdf"));
    ASSERT_TRUE(title.open(QIODevice::ReadOnly)) << "gnuplot's cairo terminal writes the title";
    const struct {
        const char* name;
        QByteArray pdf;
        pf::Size page;
        std::optional<size_t> boxes; // none: as many as the writer's deep kerns make
        // Helvetica is set by poppler to its own widths, by the import to the font it finds:
        // glyphs inside a run a pixel apart (0.34 % of the page; 0.52 % with the shifts spread
        // over a run, 1-4 % when the spacing is not applied). The title is drawn in the same
        // font by both (0.11 %; 2.9 % with its pairs kerned twice, by the page and the layout).
        double limit;
    } pages[] = {
        {"conversion-spaced-text", pwtest::pdfWithContent(content, resources), {612, 792}, boxes,
         0.005},
        {"conversion-kerned-title", title.readAll(), {432, 108}, std::nullopt, 0.002},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        const Members elements = elementsOfFile(page.pdf);
        if (page.boxes) {
            EXPECT_EQ(elements.size(), *page.boxes);
        }
        const pwtest::PageDifference difference =
            pwtest::comparePage(page.pdf, elements, page.page, page.name);
        EXPECT_LT(difference.differingFraction, page.limit) << difference.report;
    }
}

// A picture turned, sheared or mirrored by its matrix keeps its own orientation inside its frame:
// each quarter of it lands where the source draws that quarter.
TEST(PdfElementConversion, TurnedAndMirroredImagesShowTheirPictureAsTheSourceDoes) {
    // Quarters red, green (top row first), blue and yellow.
    std::string samples;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column) {
            const bool top = row < 32, left = column < 32;
            samples +=
                top ? (left ? std::string("\xff\x00\x00", 3) : std::string("\x00\xff\x00", 3))
                    : (left ? std::string("\x00\x00\xff", 3) : std::string("\xff\xff\x00", 3));
        }
    const struct {
        const char* name;
        const char* matrix;
    } cases[] = {
        {"upright", "200 0 0 100 200 500"},
        {"turned a quarter", "0 200 -100 0 300 300"},
        {"turned 30 degrees", "173.2 100 -50 86.6 250 350"},
        {"sheared", "200 0 60 100 200 400"},
        {"mirrored", "-200 0 0 100 400 500"},
        {"upside down", "200 0 0 -100 200 600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        QPDFObjectHandle image = builder.stream(
            samples, "<< /Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace "
                     "/DeviceRGB /BitsPerComponent 8 >>");
        builder.addPage(std::string("q ") + c.matrix + " cm /Im Do Q",
                        "<< /XObject << /Im " + std::to_string(image.getObjectID()) + " 0 R >> >>");
        const QByteArray pdf = builder.data();
        const Members elements = elementsOfFile(pdf);
        ASSERT_EQ(elements.size(), 1u);
        std::string name = std::string("conversion-image-") + c.name;
        std::replace(name.begin(), name.end(), ' ', '-');
        const pwtest::PageDifference difference =
            pwtest::comparePage(pdf, elements, pf::Size(612, 792), name);
        // The seams between the quarters, which the PDF view library draws unsmoothed, differ;
        // a quarter in the wrong place is 1 % of the page.
        EXPECT_LT(difference.differingFraction, 0.005) << difference.report;
    }
}

// Gradients the model's two colours hold become its gradient fills; the others (three colours,
// a focal point, a stroke's outline) become pictures of themselves inside their shapes, said
// once. All look as the source does.
TEST(PdfElementConversion, GradientsLookAsTheSourceDrawsThem) {
    const std::string twoColours =
        "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
    const std::string threeColours =
        "<< /FunctionType 3 /Domain [0 1] /Bounds [0.3] /Encode [0 1 0 1] /Functions [<< "
        "/FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0.6 0] /N 1 >> << /FunctionType 2 /Domain "
        "[0 1] /C0 [0 0.6 0] /C1 [0.2 0 0.4] /N 1 >>] >>";
    const std::string resources =
        "<< /Shading << /Two << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [50 0 250 0] "
        "/Function " + twoColours + " /Extend [true true] >> /Three << /ShadingType 2 "
        "/ColorSpace /DeviceRGB /Coords [300 0 500 0] /Function " + threeColours +
        " /Extend [true true] >> >> /Pattern << /Focal << /PatternType 2 /Matrix [1 0 0 0.5 0 "
        "200] /Shading << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [120 500 0 150 500 "
        "100] /Function " + threeColours + " /Extend [true true] >> >> /Line << /PatternType 2 "
        "/Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [300 0 550 0] /Function " +
        threeColours + " /Extend [true true] >> >> >> >>";
    const std::string content =
        "q 50 600 200 150 re W n /Two sh Q q 300 600 200 150 re W n /Three sh Q "
        "/Pattern cs /Focal scn 50 350 200 150 re f "
        "/Pattern CS /Line SCN 20 w 1 J 300 420 m 550 480 l S";
    const QByteArray pdf = pwtest::pdfWithContent(content, resources);
    KVPDFParser parser(pdf, KVPDFParser::Isolation::InProcess);
    parser.setSizeHintsFromPDFData(0);
    ASSERT_TRUE(parser.parsePage(0));
    const Members elements =
        pw::PdfElementConversion(parser.sizeHints(), nullptr).elements(parser.parsedPDF());
    ASSERT_EQ(elements.size(), 4u);
    const auto fillModeOf = [](const std::shared_ptr<plDatabaseElement>& element) {
        // An `sh` paints its clip, so it is the element itself here.
        return dynamic_cast<const plDatabaseShape&>(*element).attribute()->fillMode();
    };
    EXPECT_EQ(fillModeOf(elements[0]), plAttribute::FillGradient);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(fillModeOf(elements[i]), plAttribute::FillImage) << i;
    EXPECT_EQ(pwtest::strings(parser.errors()),
              std::vector<std::string>{
                  "A gradient of more than two colours, with a focal point, an end not extended "
                  "or an oval or slanted shape came in as a picture inside its shape."});
    const pwtest::PageDifference difference =
        pwtest::comparePage(pdf, elements, pf::Size(612, 792), "conversion-gradients");
    EXPECT_LT(difference.differingFraction, 0.005) << difference.report;
}

// A page of more gradient pictures than its pixel budget holds (each finest picture 4 million
// pixels, 17 of them: their colour changes at once halfway, an edge that needs the finest
// pixels) keeps them all alike, each coarser by the same share, and within the budget: none of
// the last shapes drops to a blur of a few pixels while the first stay sharp.
TEST(PdfElementConversion, ManyGradientPicturesShareThePageBudgetAlike) {
    const std::string threeColours =
        "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [<< "
        "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> << /FunctionType 2 "
        "/Domain [0 1] /C0 [0 0 1] /C1 [1 1 0] /N 1 >>] >>";
    const std::string resources =
        "<< /Pattern << /G << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB "
        "/Coords [0 0 600 0] /Function " + threeColours + " /Extend [true true] >> >> >> >>";
    constexpr int Shapes = 17;
    std::string content = "/Pattern cs /G scn";
    for (int i = 0; i < Shapes; ++i)
        content += " " + std::to_string(i * 5) + " 0 600 600 re f";
    const Members elements = elementsOf(content, resources);
    ASSERT_EQ(elements.size(), size_t(Shapes));
    double total = 0;
    std::vector<pf::Size> sizes;
    for (const std::shared_ptr<plDatabaseElement>& element : elements) {
        const std::shared_ptr<KVImage>& picture = element->attribute()->fillImage();
        ASSERT_NE(picture, nullptr);
        sizes.push_back(picture->size());
        total += double(picture->size().width) * picture->size().height;
    }
    // Each side is rounded up to a whole pixel.
    EXPECT_LE(total, pw::PdfElementConversion::PageGradientPixels * 1.01);
    for (int i = 1; i < Shapes; ++i)
        EXPECT_EQ(sizes[i], sizes[0]) << "shape " << i;
    EXPECT_GT(sizes[0].width, 600) << "more than a pixel per point";
}
