// Stroke outlines as fillable paths: boxes per cap and join, curves, degenerate input.
#include "geometry/KVBezierPath.h"

#include "tests/geometry/PathFixtures.h"
#include "tests/support/TestSupport.h"

#include <limits>

namespace {

void expectRectNear(const pf::Rect& actual, const pf::Rect& expected, double tolerance) {
    EXPECT_NEAR_TOL(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR_TOL(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR_TOL(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR_TOL(actual.size.height, expected.size.height, tolerance);
}

TEST(KVBezierPathOutline, CapsSetTheBoxOfAStraightLine) {
    const KVBezierPath line = fromString("M 0 0 L 10 0");
    const struct {
        const char* name;
        int cap;
        pf::Rect box;
    } cases[] = {
        {"butt", 0, {0, -1, 10, 2}},
        {"round", 1, {-1, -1, 12, 2}},
        {"square", 2, {-1, -1, 12, 2}},
        {"unknown code strokes butt", 7, {0, -1, 10, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<KVBezierPath> outline =
            KVBezierPath::bezierPathFromStrokePath(&line, 2.0f, c.cap, 0);
        ASSERT_TRUE(outline.has_value());
        expectRectNear(outline->bounds(), c.box, 1e-3);
        EXPECT_TRUE(outline->isClosed());
        EXPECT_EQ(outline->windingRule(), KVNonZeroWindingRule);
        // The round cap's ends stay inside its box: points at the box's middle height only.
        if (c.cap == 1) {
            EXPECT_FALSE(outline->containsPoint({-0.9f, 0.9f}));
            EXPECT_TRUE(outline->containsPoint({-0.9f, 0.0f}));
        }
    }
    // Butt caps give exactly the rectangle around the line.
    const KVBezierPath butt = *KVBezierPath::bezierPathFromStrokePath(&line, 2.0f, 0, 0);
    EXPECT_EQ(countOf(butt, KVCurveToElement), 0);
    EXPECT_TRUE(butt.containsPoint({5, 0.9f}));
    EXPECT_FALSE(butt.containsPoint({5, 1.1f}));
    EXPECT_FALSE(butt.containsPoint({-0.1f, 0}));
}

TEST(KVBezierPathOutline, JoinsShapeTheCorner) {
    // A right angle at (10, 0): the miter reaches the corner of the offset lines, a bevel cuts
    // it, a round join bulges between the two.
    const KVBezierPath corner = fromString("M 0 0 L 10 0 L 10 10");
    const pf::Point miterCorner{10.9f, -0.9f};
    const struct {
        const char* name;
        int join;
        bool coversMiterCorner;
    } cases[] = {{"miter", 0, true}, {"round", 1, false}, {"bevel", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KVBezierPath outline =
            *KVBezierPath::bezierPathFromStrokePath(&corner, 2.0f, 0, c.join);
        EXPECT_EQ(outline.containsPoint(miterCorner), c.coversMiterCorner);
        EXPECT_TRUE(outline.containsPoint({10.4f, -0.4f})); // inside the round join too
        expectRectNear(outline.bounds(), {0, -1, 11, 11}, 1e-3);
    }
}

TEST(KVBezierPathOutline, CurvesStayCurves) {
    const KVBezierPath circle = KVBezierPath::bezierPathWithOvalInRect({0, 0, 100, 100});
    const KVBezierPath outline = *KVBezierPath::bezierPathFromStrokePath(&circle, 4.0f, 0, 0);
    EXPECT_GT(countOf(outline, KVCurveToElement), 4);
    EXPECT_LT(outline.elementCount(), 200); // offset curves, not a flattened polygon
    expectRectNear(outline.bounds(), {-2, -2, 104, 104}, 0.05);
    // A ring: the centre and the outside are out, the stroke band is in.
    EXPECT_FALSE(outline.containsPoint({50, 50}));
    EXPECT_TRUE(outline.containsPoint({50, 1}));
    EXPECT_TRUE(outline.containsPoint({99, 50}));
    EXPECT_FALSE(outline.containsPoint({50, 103}));
}

// A subpath that never leaves its point is stroked as a dot under round caps, so its outline is
// that dot; square and butt caps draw nothing there.
TEST(KVBezierPathOutline, ASubpathWithoutLengthIsADotUnderRoundCaps) {
    const char* const dots[] = {"M 50 60 L 50 60 ", "M 50 60 C 50 60 50 60 50 60 ",
                                "M 50 60 Z "};
    for (const char* text : dots) {
        SCOPED_TRACE(text);
        const KVBezierPath dot = fromString(text);
        const KVBezierPath round = *KVBezierPath::bezierPathFromStrokePath(&dot, 20.0f, 1, 0);
        expectRectNear(round.bounds(), {40, 50, 20, 20}, 0.05);
        EXPECT_TRUE(round.containsPoint({50, 60}));
        EXPECT_TRUE(round.containsPoint({57, 67}));  // 9.9 from the centre
        EXPECT_FALSE(round.containsPoint({58, 68})); // 11.3 from it
        for (int cap : {0, 2})
            EXPECT_TRUE(KVBezierPath::bezierPathFromStrokePath(&dot, 20.0f, cap, 0)->isEmpty());
    }
}

TEST(KVBezierPathOutline, NullDegenerateAndHugeInput) {
    EXPECT_FALSE(KVBezierPath::bezierPathFromStrokePath(nullptr, 2.0f, 0, 0).has_value());

    const KVBezierPath line = fromString("M 0 0 L 10 0");
    const KVBezierPath empty;
    KVBezierPath nanPath = fromString("M 0 0");
    nanPath.lineToPoint({std::numeric_limits<float>::quiet_NaN(), 5.0f});
    const struct {
        const char* name;
        const KVBezierPath* path;
        float width;
    } emptyCases[] = {
        {"empty path", &empty, 2.0f},
        {"zero width", &line, 0.0f},
        {"negative width", &line, -1.0f},
        {"infinite width", &line, std::numeric_limits<float>::infinity()},
        {"NaN width", &line, std::numeric_limits<float>::quiet_NaN()},
        {"NaN coordinate", &nanPath, 2.0f},
        // A lone point grown by 4 x 0.1 rounds to a box without area.
        {"point with a thin stroke", nullptr, 0.1f},
    };
    const KVBezierPath point = fromString("M 5 5 L 5 5");
    for (const auto& c : emptyCases) {
        SCOPED_TRACE(c.name);
        const std::optional<KVBezierPath> outline =
            KVBezierPath::bezierPathFromStrokePath(c.path ? c.path : &point, c.width, 1, 0);
        ASSERT_TRUE(outline.has_value());
        EXPECT_TRUE(outline->isEmpty());
    }

    // 100,000 units across: the outline comes from the geometry, with no raster of that size.
    const KVBezierPath huge = fromString("M 0 0 L 100000 0 L 100000 60000");
    const KVBezierPath outline = *KVBezierPath::bezierPathFromStrokePath(&huge, 10.0f, 2, 0);
    expectRectNear(outline.bounds(), {-5, -5, 100010, 60010}, 0.1);
}

} // namespace
