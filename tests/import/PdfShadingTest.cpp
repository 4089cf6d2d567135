// Axial and radial shadings read with their colour stops, circles and extends, reduced to the
// model's two-colour gradients where nothing is lost, and strokes painted with them.
#include "import/pdfresources/PdfShading.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdfresources/PdfShadingFunction.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Kind = pw::PdfOperationKind;

const std::string redToBlue = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";

// 1e308 written as PDF writes a real (it has no exponents): twice it is beyond a double.
const std::string beyondHalfOfDoubles = "1" + std::string(308, '0') + ".0";

std::string stitched(const std::string& bounds, const std::string& pieces,
                     const std::string& encode) {
    return "<< /FunctionType 3 /Domain [0 1] /Bounds [" + bounds + "] /Encode [" + encode +
           "] /Functions [" + pieces + "] >>";
}

std::string exponential(const std::string& c0, const std::string& c1, double n = 1) {
    return "<< /FunctionType 2 /Domain [0 1] /C0 [" + c0 + "] /C1 [" + c1 +
           "] /N " + std::to_string(n) + " >>";
}

// The shading with its placeholder SAMPLED, if any, naming the function.
std::string withFunction(std::string shading, const std::string& function) {
    if (const size_t at = shading.find("SAMPLED"); at != std::string::npos)
        shading.replace(at, 7, function);
    return shading;
}

// The gradient of the store's last fill.
std::optional<pw::PdfGradient> lastFillGradient(const KVPDFDatabase& store) {
    std::optional<pw::PdfGradient> found;
    for (const pw::PdfOperationRecord& record : store.operations())
        if (record.operation == Kind::fill)
            found = record.graphicState.fillGradient();
    return found;
}

// `sh` of the shading over a clip of the unit page.
std::optional<pw::PdfGradient> shaded(pwtest::PdfBuilder& builder, const std::string& shading,
                                      KVPDFDatabase& store) {
    QPDFObjectHandle resources = builder.object("<< /Shading << /S " + shading + " >> >>");
    if (!pwtest::scanContent(store, "0 0 100 100 re W n /S sh", resources))
        return std::nullopt;
    return lastFillGradient(store);
}

} // namespace

// Shading patterns and `sh` paint axial and radial gradients placed in the page's space: the
// model's two colours hold them when the colours blend straight from end to end.
TEST(PdfShading, ShadingsTheModelCanHoldComeInAsItsGradients) {
    const std::string axial = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                              "/Function " + redToBlue + " /Extend [true true] >>";
    // Two pieces passing through the grey halfway between their ends: one straight blend.
    const std::string radial =
        "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [50 50 0 50 50 40] /Function " +
        stitched("0.5", exponential("1", "0.5") + exponential("0.5", "0"), "0 1 0 1") +
        " /Extend [true true] >>";
    const struct {
        const char* name;
        std::string content;
        pw::TwoColourGradient expected;
    } cases[] = {
        {"axial pattern fill", "/Pattern cs /Ax scn 0 0 100 20 re f",
         {false, {10, 0}, {60, 0}, 0, {1, 0, 0}, {0, 0, 1}}},
        {"radial sh in a clip", "q 2 0 0 2 0 0 cm 0 0 100 100 re W n /Rad sh Q",
         {true, {100, 100}, {180, 100}, 80, {1, 1, 1}, {0, 0, 0}}},
        // A stretch or a skew leaves an axial gradient's level lines straight and parallel:
        // t = (x - y) / 100 under the skew, x / 200 under the stretch.
        {"axial under a skew", "q 1 0 1 1 0 0 cm 0 0 100 100 re W n /Lin sh Q",
         {false, {0, 0}, {50, -50}, 0, {1, 0, 0}, {0, 0, 1}}},
        {"axial under a stretch", "q 2 0 0 1 0 0 cm 0 0 100 100 re W n /Lin sh Q",
         {false, {0, 0}, {200, 0}, 0, {1, 0, 0}, {0, 0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        QPDFObjectHandle resources = builder.object(
            "<< /Pattern << /Ax << /PatternType 2 /Matrix [0.5 0 0 1 10 0] /Shading " + axial +
            " >> >> /Shading << /Rad " + radial + " /Lin " + axial + " >> >>");
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, c.content, resources));
        const std::optional<pw::PdfGradient> gradient = lastFillGradient(store);
        ASSERT_TRUE(gradient);
        const std::optional<pw::TwoColourGradient> two = gradient->twoColourGradient();
        ASSERT_TRUE(two);
        EXPECT_EQ(two->radial, c.expected.radial);
        EXPECT_NEAR_TOL(two->start.x, c.expected.start.x, 1e-9);
        EXPECT_NEAR_TOL(two->start.y, c.expected.start.y, 1e-9);
        EXPECT_NEAR_TOL(two->end.x, c.expected.end.x, 1e-9);
        EXPECT_NEAR_TOL(two->end.y, c.expected.end.y, 1e-9);
        EXPECT_NEAR_TOL(two->endRadius, c.expected.endRadius, 1e-9);
        EXPECT_EQ(two->startColor, c.expected.startColor);
        EXPECT_EQ(two->endColor, c.expected.endColor);
        EXPECT_TRUE(store.errors().isEmpty()) << pwtest::strings(store.errors()).front();
    }
}

// What the two colours cannot hold keeps its stops, circles and extends for the picture drawn
// of it.
TEST(PdfShading, ShadingsBeyondTwoColoursKeepTheirStops) {
    const auto axialWith = [](const std::string& function, const std::string& extend) {
        return "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function " +
               function + " /Extend " + extend + " >>";
    };
    const pf::Color red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
    const struct {
        const char* name;
        std::string shading;
        std::vector<pf::GradientStop> stops;
        bool extends;
    } cases[] = {
        {"three colours",
         axialWith(stitched("0.25", exponential("1 0 0", "0 1 0") + exponential("0 1 0", "0 0 1"),
                            "0 1 0 1"),
                   "[true true]"),
         {{0, red}, {0.25, green}, {1, blue}}, true},
        {"a hard edge",
         axialWith(stitched("0.5", exponential("1 0 0", "1 0 0") + exponential("0 0 1", "0 0 1"),
                            "0 1 0 1"),
                   "[true true]"),
         {{0, red}, {0.5, red}, {0.5, blue}, {1, blue}}, true},
        {"no extends", axialWith(redToBlue, "[false false]"), {{0, red}, {1, blue}}, false},
        {"no extends given", axialWith(redToBlue, "null"), {{0, red}, {1, blue}}, false},
        {"sampled: black, white, black",
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /Extend [true true] "
         "/Function SAMPLED >>",
         {{0, {0, 0, 0}}, {0.5, {1, 1, 1}}, {1, {0, 0, 0}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        const std::string function =
            builder
                .stream(std::string("\x00\xff\x00", 3),
                        "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] "
                        "/BitsPerSample 8 >>")
                .unparse();
        KVPDFDatabase store;
        const std::optional<pw::PdfGradient> gradient =
            shaded(builder, withFunction(c.shading, function), store);
        ASSERT_TRUE(gradient);
        EXPECT_EQ(gradient->stops, c.stops);
        EXPECT_EQ(gradient->extendStart, c.extends);
        EXPECT_EQ(gradient->extendEnd, c.extends);
        EXPECT_FALSE(gradient->twoColourGradient());
    }
}

TEST(PdfShading, RadialShadingsOfTwoCentresOrAnOvalAreBeyondTwoColours) {
    const struct {
        const char* name;
        std::string coords;
        std::string matrix;
        bool twoColours;
    } cases[] = {
        {"concentric from radius 0", "50 50 0 50 50 40", "1 0 0 1 0 0", true},
        {"turned and mirrored", "50 50 0 50 50 40", "0 2 2 0 5 5", true},
        {"a focal point", "40 50 0 50 50 40", "1 0 0 1 0 0", false},
        {"an inner circle", "50 50 10 50 50 40", "1 0 0 1 0 0", false},
        {"an oval", "50 50 0 50 50 40", "0.5 0 0 1 0 0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFDatabase store;
        pwtest::PdfBuilder builder;
        QPDFObjectHandle resources = builder.object(
            "<< /Shading << /S << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [" + c.coords +
            "] /Function " + redToBlue + " /Extend [true true] >> >> >>");
        ASSERT_TRUE(pwtest::scanContent(store, "q " + c.matrix + " cm 0 0 100 100 re W n /S sh Q",
                                        resources));
        const std::optional<pw::PdfGradient> gradient = lastFillGradient(store);
        ASSERT_TRUE(gradient);
        EXPECT_EQ(gradient->twoColourGradient().has_value(), c.twoColours);
    }
}

// Functions that cannot be read, or ask for more than a file may, leave the area out with a
// word instead of painting something wrong.
TEST(PdfShading, UnreadableFunctionsAreReported) {
    const std::string sampled = "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] "
                                "/Function SAMPLED >>";
    const struct {
        const char* name;
        std::string data;
        std::string function;
    } cases[] = {
        {"samples missing", std::string("\x00", 1),
         "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8"},
        {"too many samples", "", "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [99999999] "
                                 "/BitsPerSample 8"},
        {"odd sample size", "abc", "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] "
                                   "/BitsPerSample 7"},
        {"a PostScript function not closed", "{ 0 ", "/FunctionType 4 /Domain [0 1] /Range [0 1]"},
        {"a PostScript function of two inputs", "{ pop }",
         "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]"},
        // Spans no double holds: their arithmetic gives no number, once taken as an index.
        {"an encoding beyond doubles", std::string("\x00\xff\x00", 3),
         "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 /Encode [-" +
             beyondHalfOfDoubles + " " + beyondHalfOfDoubles + "]"},
        {"a domain beyond doubles", std::string("\x00\xff\x00", 3),
         "/FunctionType 0 /Domain [-" + beyondHalfOfDoubles + " " + beyondHalfOfDoubles +
             "] /Range [0 1] /Size [3] /BitsPerSample 8"},
        {"a decoding beyond doubles", std::string("\x00\xff\x00", 3),
         "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 /Decode [-" +
             beyondHalfOfDoubles + " " + beyondHalfOfDoubles + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        const std::string function = builder.stream(c.data, "<< " + c.function + " >>").unparse();
        KVPDFDatabase store;
        EXPECT_FALSE(shaded(builder, withFunction(sampled, function), store));
        EXPECT_EQ(pwtest::strings(store.errors()),
                  std::vector<std::string>{
                      "A gradient (shading) could not be imported: the area it paints was left out."});
    }
    // Stitching nested deeper than files do.
    std::string nested = redToBlue;
    for (int i = 0; i <= pw::PdfShadingFunction::MaxDepth + 1; ++i)
        nested = stitched("", nested, "0 1");
    KVPDFDatabase store;
    pwtest::PdfBuilder builder;
    EXPECT_FALSE(shaded(builder, "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " +
                            nested + " >>",
                        store));
    // A stitching encoding, or a shading's own domain, spanning more than a double holds.
    const std::string huge = "-" + beyondHalfOfDoubles + " " + beyondHalfOfDoubles;
    for (const std::string& shading :
         {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " +
              stitched("0.5", redToBlue + redToBlue, huge + " 0 1") + " >>",
          "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Domain [" + huge +
              "] /Function " + redToBlue + " >>"}) {
        SCOPED_TRACE(shading.substr(shading.size() - 60));
        KVPDFDatabase hugeStore;
        pwtest::PdfBuilder hugeBuilder;
        EXPECT_FALSE(shaded(hugeBuilder, shading, hugeStore));
        EXPECT_EQ(hugeStore.errors().size(), 1);
    }
}

// A stroke painted with a shading pattern becomes a fill of the stroke's outline with the
// gradient; a hairline strokes in its first colour. Other patterns are still reported.
TEST(PdfShading, StrokesWithAShadingPatternFillTheirOutline) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle resources = builder.object(
        "<< /Pattern << /Ax << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB "
        "/Coords [0 0 100 0] /Function " + redToBlue + " /Extend [true true] >> >> "
        "/Tile << /PatternType 1 /TilingType 1 >> >> >>");
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "/Pattern CS /Ax SCN 4 w 0 10 m 100 10 l S 0 w 0 0 m 50 0 l S "
               "1 0 0 RG 0 0 m 1 1 l S",
        resources));
    ASSERT_EQ(store.operations().size(), 3u);
    const KVPDFGraphicState& outline = store.operations()[0].graphicState;
    EXPECT_EQ(store.operations()[0].operation, Kind::fill);
    ASSERT_TRUE(outline.fillGradient());
    EXPECT_EQ(outline.fillGradient()->startColor(), pf::Color(1, 0, 0));
    EXPECT_EQ(outline.bp().bounds(), pf::Rect(0, 8, 100, 4));
    EXPECT_EQ(store.operations()[1].operation, Kind::stroke);
    EXPECT_EQ(store.operations()[1].graphicState.strokeColor().toRGB(), pf::Color(1, 0, 0));
    // A plain colour ends the gradient.
    EXPECT_EQ(store.operations()[2].operation, Kind::stroke);
    EXPECT_TRUE(store.errors().isEmpty());

    KVPDFDatabase tiled;
    ASSERT_TRUE(pwtest::scanContent(tiled, "/Pattern CS /Tile SCN 0 0 m 1 1 l S", resources));
    EXPECT_EQ(pwtest::strings(tiled.errors()),
              std::vector<std::string>{"Unsupported Pattern colorspace for stroke"});
}

// A shading painted in a form without a clip fills the form's box, not nothing.
TEST(PdfShading, AFormsUnclippedShadingPaintsItsBox) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle form = builder.stream(
        "/S sh", "<< /Type /XObject /Subtype /Form /BBox [10 20 50 60] /Matrix [1 0 0 1 100 0] "
                 "/Resources << /Shading << /S << /ShadingType 2 /ColorSpace /DeviceRGB /Coords "
                 "[0 0 100 0] /Function " + redToBlue + " /Extend [true true] >> >> >> >>");
    KVPDFDatabase store;
    store.graphicState().setSizeHints({612, 792});
    ASSERT_TRUE(pwtest::scanContent(
        store, "/Fm Do", builder.object("<< /XObject << /Fm " + form.unparse() + " >> >>")));
    ASSERT_TRUE(lastFillGradient(store));
    const pw::PdfOperationRecord& fill = store.operations().back();
    EXPECT_EQ(fill.graphicState.bp().transformed(fill.graphicState.currentMatrix()).bounds(),
              pf::Rect(110, 20, 40, 40));
}
