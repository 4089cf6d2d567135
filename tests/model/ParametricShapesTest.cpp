// Rounded rectangles, polygons and stars: outlines from their parameters, hostile parameters,
// and rebuilding when the parameters change.
#include "tests/model/ElementFixtures.h"

#include "model/elements/RegularOutline.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/elements/plElementExtra.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class ParametricShapesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::registerElementClasses(); }

    static std::shared_ptr<plElementExtra> extraWith(float polygonSides, float starSides,
                                                     float innerRadius = 0.3f) {
        auto extra = std::make_shared<plElementExtra>();
        extra->setPolygonSides(polygonSides);
        extra->setStarSides(starSides);
        extra->setStarInnerRadius(innerRadius);
        return extra;
    }
};

// Line and move elements of an outline, a repeated closing vertex not counted twice.
int vertexCount(const KVBezierPath& path) {
    std::vector<pf::Point> vertices;
    for (const KVPathElement& element : path.elements())
        if (element.type == KVMoveToElement || element.type == KVLineToElement)
            vertices.push_back(element.points[0]);
    if (vertices.size() > 1 && std::hypot(vertices.back().x - vertices.front().x,
                                          vertices.back().y - vertices.front().y) < 1e-3)
        vertices.pop_back();
    return int(vertices.size());
}

} // namespace

TEST_F(ParametricShapesTest, NewDocumentParameters) {
    const pf::Rect box{0, 0, 100, 80};
    auto extra = std::make_shared<plElementExtra>();
    auto polygon = plDatabaseShape::shapeCreate(4, box, nullptr, extra);
    auto star = plDatabaseShape::shapeCreate(5, box, nullptr, extra);
    auto rounded = plDatabaseShape::shapeCreate(3, box, nullptr, extra);
    EXPECT_EQ(vertexCount(polygon->bezierPath()), 5);
    EXPECT_EQ(vertexCount(star->bezierPath()), 10);
    EXPECT_EQ(rounded->bezierPath(), KVBezierPath::bezierPathWithRoundedRect({0, 0, 100, 80}, 25));
    // The first vertex sits on the top edge near its middle (the fitting scales about the
    // origin, then moves by the unscaled bounds); the outline spans its box.
    EXPECT_NEAR(polygon->bezierPath().elements()[0].points[0].x, 50.0, 0.5);
    EXPECT_EQ(polygon->bezierPath().elements()[0].points[0].y, 0.0f);
    EXPECT_NEAR(polygon->bezierPath().bounds().size.width, 100.0, 1e-3);
    EXPECT_NEAR(polygon->bezierPath().bounds().size.height, 80.0, 1e-3);
}

TEST_F(ParametricShapesTest, OutlinesFromTheirParameters) {
    // 5.9 sides truncate to a pentagon.
    plDatabaseShapePolygon truncated({0, 0, 100, 100}, nullptr, extraWith(5.9f, 5));
    EXPECT_EQ(vertexCount(truncated.bezierPath()), 5);

    // A star of inner radius 1 is the regular polygon of twice its points, float for float.
    plDatabaseShapeStar roundStar({0, 0, 70, 50}, nullptr, extraWith(10, 5, 1.0f));
    plDatabaseShapePolygon decagon({0, 0, 70, 50}, nullptr, extraWith(10, 5));
    EXPECT_EQ(roundStar.bezierPath(), decagon.bezierPath());

    // A square's corners: the vertices lie on the box's edge middles.
    plDatabaseShapePolygon square({0, 0, 100, 100}, nullptr, extraWith(4, 5));
    const pf::Point expected[] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const pf::Point vertex = square.bezierPath().elements()[size_t(i)].points[0];
        EXPECT_NEAR(vertex.x, expected[i].x, 1e-4);
        EXPECT_NEAR(vertex.y, expected[i].y, 1e-4);
    }

    // 40 x 40 with the default radius 25: corners of radius 20, a circle of four quarter arcs.
    plDatabaseShapeRoundRect circle({0, 0, 40, 40}, nullptr, std::make_shared<plElementExtra>());
    EXPECT_EQ(circle.bezierPath(), KVBezierPath::bezierPathWithRoundedRect({0, 0, 40, 40}, 20));
    EXPECT_FALSE(circle.bezierPath().containsPoint({3, 3}));
    EXPECT_TRUE(circle.bezierPath().containsPoint({20, 1}));
}

// Side counts come from archives and panels; none of them may hang the float loop, and every
// outline stays finite.
TEST_F(ParametricShapesTest, HostileParametersGiveFiniteOutlinesAtOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float sides;
        int polygonVertices;
        int starVertices;
    };
    const Case cases[] = {{-3, 3, 4},   {0, 3, 4},         {1, 3, 4},
                          {2, 3, 4},    {2.9f, 3, 4},      {3e7f, 1000, 2000},
                          {nan, 5, 10}, {inf, 1000, 2000}, {-inf, 3, 4}};
    const pf::Rect boxes[] = {{0, 0, 100, 60}, {0, 0, 0, 0}, {0, 0, 0, 60}};
    for (const Case& c : cases) {
        for (const pf::Rect& box : boxes) {
            SCOPED_TRACE(testing::Message() << "sides " << c.sides << ", box " << box.size.width
                                            << " x " << box.size.height);
            plDatabaseShapePolygon polygon(box, nullptr, extraWith(c.sides, c.sides));
            plDatabaseShapeStar star(box, nullptr, extraWith(c.sides, c.sides));
            EXPECT_TRUE(pwtest::isFinitePath(polygon.bezierPath()));
            EXPECT_TRUE(pwtest::isFinitePath(star.bezierPath()));
            // The float loop may end with one vertex near the first.
            if (box.size.width > 0) {
                EXPECT_NEAR(vertexCount(polygon.bezierPath()), c.polygonVertices, 1);
                EXPECT_NEAR(vertexCount(star.bezierPath()), c.starVertices, 1);
            }
        }
    }
    plDatabaseShapeStar spiky({0, 0, 50, 50}, nullptr, extraWith(5, 5, nan));
    EXPECT_TRUE(pwtest::isFinitePath(spiky.bezierPath()));
    auto odd = std::make_shared<plElementExtra>();
    odd->setRoundRectRadius(nan);
    const plDatabaseShapeRoundRect unknownRadius({0, 0, 50, 50}, nullptr, odd);
    EXPECT_TRUE(pwtest::isFinitePath(unknownRadius.bezierPath()));
    odd->setRoundRectRadius(-inf);
    const plDatabaseShapeRoundRect negativeRadius({0, 0, 50, 50}, nullptr, odd);
    EXPECT_EQ(negativeRadius.bezierPath(),
              KVBezierPath::bezierPathWithRoundedRect({0, 0, 50, 50}, 0));
}

TEST_F(ParametricShapesTest, NewParametersRebuildTheOutlineInTheSameBox) {
    auto star = plDatabaseShape::shapeCreate(5, {10, 20, 80, 60}, nullptr, extraWith(5, 5));
    star->rotateAngle(20);
    const pf::Rect bounds = star->bounds();
    const pf::AffineTransform transformation = star->transformation();

    star->setElementExtra(extraWith(5, 7));
    EXPECT_EQ(vertexCount(star->bezierPath()), 14);
    EXPECT_EQ(star->bounds(), bounds);
    EXPECT_EQ(star->transformation(), transformation);

    star->setBounds({0, 0, 30, 30});
    EXPECT_EQ(star->bezierPath(), pw::regularOutline(14, 0.3f, {30, 30}));
}
