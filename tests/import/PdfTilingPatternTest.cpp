// Fills with tiling patterns: cells in pattern space mapped into the page's default space,
// inside a clip of the path between a save and a restore; patterns that cannot be tiled fill
// plainly.
#include "import/pdfresources/PdfTilingPattern.h"

#include "import/conversion/KVPDFDatabase.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Kind = pw::PdfOperationKind;

std::vector<Kind> kindsOf(const KVPDFDatabase& store) {
    std::vector<Kind> kinds;
    for (const pw::PdfOperationRecord& record : store.operations())
        kinds.push_back(record.operation);
    return kinds;
}

// The page-space origin of each fill's cell (where the cell's (0, 0) lands).
std::vector<pf::PointD> cellOrigins(const KVPDFDatabase& store) {
    std::vector<pf::PointD> origins;
    for (const pw::PdfOperationRecord& record : store.operations())
        if (record.operation == Kind::fill)
            origins.push_back(record.graphicState.currentMatrix().transformPoint(pf::PointD(0, 0)));
    return origins;
}

// Resources with the pattern /P1: a 10 x 10 cell holding a 5 x 5 blue square.
QPDFObjectHandle patternResources(pwtest::PdfBuilder& builder, const std::string& entries) {
    QPDFObjectHandle pattern = builder.stream(
        "0 0 1 rg 0 0 5 5 re f",
        "<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 " + entries + " >>");
    return builder.object("<< /Pattern << /P1 " + pattern.unparse() +
                          " /Shade << /PatternType 2 /Shading << /ShadingType 2 >> >> >> >>");
}

const std::string tenByTen = "/BBox [0 0 10 10] /XStep 10 /YStep 10";

} // namespace

TEST(PdfTilingPattern, CellsInsideAClipBetweenSaveAndRestore) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle resources = patternResources(builder, tenByTen);
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store, "/Pattern cs /P1 scn 0 0 25 5 re f 0 0 m 1 1 l S",
                                    resources));
    // XStep 10 over 25: three columns, one row.
    EXPECT_EQ(kindsOf(store), (std::vector{Kind::saveGraphicState, Kind::clipping, Kind::fill,
                                           Kind::fill, Kind::fill, Kind::restoreGraphicState,
                                           Kind::stroke}));
    EXPECT_EQ(cellOrigins(store), (std::vector<pf::PointD>{{0, 0}, {10, 0}, {20, 0}}));
    const KVPDFGraphicState& cell = store.operations()[2].graphicState;
    EXPECT_EQ(cell.color().toRGB(), pf::Color(0, 0, 1));
    ASSERT_EQ(cell.clippingPaths().size(), 1u);
    EXPECT_EQ(cell.clippingPaths()[0]->bounds(), pf::Rect(0, 0, 25, 5));
    // The painted path does not come back with the restored state.
    EXPECT_TRUE(store.operations().back().graphicState.bp().elements().size() == 2);
    EXPECT_TRUE(store.graphicState().bp().isEmpty());
    EXPECT_TRUE(store.errors().isEmpty());
}

TEST(PdfTilingPattern, CellsSitInPatternSpaceNotUnderTheFillsMatrix) {
    const struct {
        const char* name;
        std::string entries;
        std::string content;
        std::vector<pf::PointD> origins;
    } cases[] = {
        // The fill's CTM moves the path, not the cells: they stay on the pattern's grid.
        {"shifted path", tenByTen, "1 0 0 1 3 0 cm 0 0 22 5 re f",
         {{0, 0}, {10, 0}, {20, 0}}},
        {"scaled path", tenByTen, "2 0 0 2 0 0 cm 0 0 10 2.5 re f", {{0, 0}, {10, 0}}},
        // The pattern matrix maps the cells: twice the size, every 20 points from (5, 0).
        {"pattern matrix", tenByTen + " /Matrix [2 0 0 2 5 0]", "0 0 40 5 re f",
         {{-15, 0}, {5, 0}, {25, 0}}},
        // Cells meeting the path only: a path far from the origin asks for no others.
        {"far away", tenByTen, "1000 1000 5 5 re f", {{1000, 1000}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "/Pattern cs /P1 scn " + test.content,
                                        patternResources(builder, test.entries)));
        EXPECT_EQ(cellOrigins(store), test.origins);
    }
}

TEST(PdfTilingPattern, PatternsThatCannotBeTiledFillPlainly) {
    const std::string type = "Unsupported Pattern Type";
    const struct {
        const char* name;
        std::string entries;
        std::string pattern;
        std::string error;
    } cases[] = {
        {"XStep 0.001 over 25: too many cells", "/BBox [0 0 10 10] /XStep 0.001 /YStep 10", "P1",
         "The page is too complex: part of it was not imported."},
        {"a zero-width box", "/BBox [0 0 0 10] /XStep 10 /YStep 10", "P1", type},
        {"a zero step", "/BBox [0 0 10 10] /XStep 0 /YStep 10", "P1", type},
        {"a negative step", "/BBox [0 0 10 10] /XStep 10 /YStep -10", "P1", type},
        {"a step that is no number", "/BBox [0 0 10 10] /XStep /Ten /YStep 10", "P1", type},
        {"no box", "/XStep 10 /YStep 10", "P1", type},
        {"a singular matrix", tenByTen + " /Matrix [1 2 2 4 0 0]", "P1", type},
        {"a matrix of five numbers", tenByTen + " /Matrix [1 0 0 1 0]", "P1", type},
        // A shading pattern whose shading has no coordinates: the shading is reported.
        {"an unreadable shading pattern", tenByTen, "Shade",
         "A gradient (shading) could not be imported: the area it paints was left out."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(
            store,
            "0.5 g /Pattern cs /" + test.pattern + " scn 0 0 25 5 re f 0 0 25 5 re f",
            patternResources(builder, test.entries)));
        EXPECT_EQ(kindsOf(store), (std::vector{Kind::fill, Kind::fill}));
        // Filled plainly in the current fill colour, the message listed once.
        EXPECT_EQ(store.operations()[0].graphicState.color().toRGB(), pf::Color(0, 0, 0));
        EXPECT_EQ(store.operations()[0].graphicState.bp().bounds(), pf::Rect(0, 0, 25, 5));
        EXPECT_EQ(pwtest::strings(store.errors()), std::vector<std::string>{test.error});
    }

    pwtest::PdfBuilder builder;
    QPDFObjectHandle tiling2 = builder.stream(
        "", "<< /PatternType 1 /TilingType 2 " + tenByTen + " >>");
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "/Pattern cs /T scn 0 0 5 5 re f",
        builder.object("<< /Pattern << /T " + tiling2.unparse() + " >> >>")));
    EXPECT_EQ(kindsOf(store), std::vector{Kind::fill});
    EXPECT_EQ(pwtest::strings(store.errors()),
              std::vector<std::string>{"Unsupported Pattern TilingType"});
}

// Shading patterns and `sh` paint axial and radial gradients: the model's two-colour ones,
// placed in the page's space.
TEST(PdfTilingPattern, ShadingsComeInAsGradients) {
    const std::string axial = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                              "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] "
                              "/C1 [0 0 1] /N 1 >> /Extend [true true] >>";
    const std::string radial =
        "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [50 50 0 50 50 40] /Function << "
        "/FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [<< "
        "/FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0.5] >> << /FunctionType 2 /Domain [0 1] "
        "/C0 [0.5] /C1 [0] >>] >> >>";
    const struct {
        const char* name;
        std::string content;
        bool radial;
        pf::PointD start;
        pf::PointD end;
        double radius;
        pf::Color startColor;
        pf::Color endColor;
    } cases[] = {
        {"axial pattern fill", "/Pattern cs /Ax scn 0 0 100 20 re f", false, {10, 0}, {60, 0}, 0,
         {1, 0, 0}, {0, 0, 1}},
        {"radial sh in a clip", "q 2 0 0 2 0 0 cm 0 0 100 100 re W n /Rad sh Q", true,
         {100, 100}, {100, 100}, 80, {1, 1, 1}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        QPDFObjectHandle resources = builder.object(
            "<< /Pattern << /Ax << /PatternType 2 /Matrix [0.5 0 0 1 10 0] /Shading " + axial +
            " >> >> /Shading << /Rad " + radial + " >> >>");
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, c.content, resources));
        const pw::PdfOperationRecord* fill = nullptr;
        for (const pw::PdfOperationRecord& record : store.operations())
            if (record.operation == Kind::fill)
                fill = &record;
        ASSERT_TRUE(fill);
        ASSERT_TRUE(fill->graphicState.fillGradient());
        const pw::PdfGradient& gradient = *fill->graphicState.fillGradient();
        EXPECT_EQ(gradient.radial, c.radial);
        EXPECT_EQ(gradient.start, c.start);
        if (!c.radial)
            EXPECT_EQ(gradient.end, c.end);
        EXPECT_NEAR_TOL(gradient.endRadius, c.radius, 1e-9);
        EXPECT_EQ(gradient.startColor, c.startColor);
        EXPECT_EQ(gradient.endColor, c.endColor);
        // The radial one passes grey between its ends: that is lost, and said so.
        EXPECT_EQ(pwtest::strings(store.errors()),
                  c.radial ? std::vector<std::string>{"A gradient of more than two colours came "
                                                      "in with its two end colours."}
                           : std::vector<std::string>{});
    }
}

TEST(PdfTilingPattern, FillThenStrokeStrokesThePathAsItWas) {
    pwtest::PdfBuilder builder;
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store, "/Pattern cs /P1 scn 0 0 15 5 re B",
                                    patternResources(builder, tenByTen)));
    EXPECT_EQ(kindsOf(store), (std::vector{Kind::saveGraphicState, Kind::clipping, Kind::fill,
                                           Kind::fill, Kind::restoreGraphicState, Kind::stroke}));
    const KVPDFGraphicState& stroke = store.operations().back().graphicState;
    EXPECT_EQ(stroke.bp().bounds(), pf::Rect(0, 0, 15, 5));
    EXPECT_TRUE(stroke.clippingPaths().empty());
}

TEST(PdfTilingPattern, APatternDrawingItselfIsCutOnce) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle pattern = builder.stream(
        "0 0 5 5 re f /Pattern cs /P1 scn 0 0 10 10 re f",
        "<< /PatternType 1 /TilingType 1 " + tenByTen + " >>");
    pattern.getDict().replaceKey(
        "/Resources", builder.object("<< /Pattern << /P1 " + pattern.unparse() + " >> >>"));
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "/Pattern cs /P1 scn 0 0 10 10 re f",
        builder.object("<< /Pattern << /P1 " + pattern.unparse() + " >> >>")));
    EXPECT_EQ(pwtest::strings(store.errors()),
              std::vector<std::string>{"A form or pattern that draws itself was left out."});
    EXPECT_EQ(cellOrigins(store).size(), 2u); // the cell's square, and its own fill done plainly
}
