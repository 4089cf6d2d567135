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

// `rg` leaves the pattern for a plain colour; a restore brings back the pattern saved.
TEST(PdfTilingPattern, ADeviceColourEndsThePatternUntilTheRestore) {
    pwtest::PdfBuilder builder;
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store,
                                    "/Pattern cs /P1 scn q 1 0 0 rg 0 0 15 5 re f Q 0 0 15 5 re f",
                                    patternResources(builder, tenByTen)));
    const std::vector<Kind> kinds = kindsOf(store);
    ASSERT_GE(kinds.size(), 5u);
    EXPECT_EQ(std::vector(kinds.begin(), kinds.begin() + 5),
              (std::vector{Kind::saveGraphicState, Kind::fill, Kind::restoreGraphicState,
                           Kind::saveGraphicState, Kind::clipping}));
    EXPECT_EQ(store.operations()[1].graphicState.color().toRGB(), pf::Color(1, 0, 0));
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
