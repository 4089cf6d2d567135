// Shapes made from contour arrays: curves fitted through flattened outlines, corners kept,
// holes left empty, degenerate input refused.
#include "tests/model/DrawingFixtures.h"
#include "tests/model/ElementFixtures.h"

#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using pwtest::Page;

namespace {

class ShapeFromContoursTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each one, so it cannot reset state
    // between tests.
    static void SetUpTestSuite() { pwtest::setUpDrawing(); }
};

// The points run from angle 0 and stop one step short of the full turn, so the first point is not
// repeated at the end and closing the contour is left to the receiver. With radius 100 and 720
// steps, neighbours are half a degree, about 0.87 units, apart.
pw::Contour circle(pf::Point centre, float radius, int steps) {
    pw::Contour points;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * std::numbers::pi * i / steps;
        points.push_back(pf::Point(centre.x + radius * float(std::cos(a)),
                                   centre.y + radius * float(std::sin(a))));
    }
    return points;
}

// The corners come in the same direction for each call; the hole test needs this to get two
// contours that run the same way round.
pw::Contour square(float x, float y, float side) {
    return {pf::Point(x, y), pf::Point(x + side, y), pf::Point(x + side, y + side),
            pf::Point(x, y + side)};
}

// Counts over all subpaths together; each comparison adds 0 or 1.
int countOf(const plDatabaseShape& shape, KVPathElementType type) {
    int count = 0;
    for (const KVPathElement& element : shape.bezierPath().elements())
        count += element.type == type;
    return count;
}

// The distance from `p` to the nearest point of the shape's outline, flattened finely.
double distanceToOutline(const plDatabaseShape& shape, pf::PointD p) {
    // Stays infinite for a path that has no segments, so a comparison with a tolerance fails
    // instead of passing by accident.
    double best = INFINITY;
    // Path points are stored in the shape's own coordinates while p is in the document's. Mapping
    // the control points is enough, because an affine map of a Bézier curve is the curve of the
    // mapped control points.
    const pf::AffineTransform t = shape.transformation();
    pf::PointD last, start;
    for (const KVPathElement& e : shape.bezierPath().elements()) {
        auto consider = [&](pf::PointD q) { best = std::min(best, std::hypot(q.x - p.x, q.y - p.y)); };
        if (e.type == KVMoveToElement) {
            // A move draws nothing, so its point is not measured; it only sets where the next
            // segment begins and where a close returns to.
            last = start = t.transformPoint(pf::PointD(e.points[0]));
        } else if (e.type == KVCurveToElement) {
            const pf::PointD c1 = t.transformPoint(pf::PointD(e.points[0]));
            const pf::PointD c2 = t.transformPoint(pf::PointD(e.points[1]));
            const pf::PointD end = t.transformPoint(pf::PointD(e.points[2]));
            // Samples both ends and 199 points between them. The samples lie on the curve, so the
            // result can exceed the true distance but not undercut it beyond rounding: on a
            // straight segment 100 long they are 0.5 apart, and a point on it may measure up to
            // 0.25.
            for (int i = 0; i <= 200; ++i) {
                const double s = i / 200.0, r = 1 - s;
                consider(pf::PointD(r * r * r * last.x + 3 * r * r * s * c1.x + 3 * r * s * s * c2.x + s * s * s * end.x,
                                    r * r * r * last.y + 3 * r * r * s * c1.y + 3 * r * s * s * c2.y + s * s * s * end.y));
            }
            last = end;
        } else {
            // A close is measured as a straight line back to the subpath's start, without reading
            // the element's points. Everything else that reaches this branch is taken as a line to
            // its first point.
            const pf::PointD end = e.type == KVClosePathElement ? start
                                                                : t.transformPoint(pf::PointD(e.points[0]));
            for (int i = 0; i <= 200; ++i) {
                const double s = i / 200.0;
                consider(pf::PointD(last.x + s * (end.x - last.x), last.y + s * (end.y - last.y)));
            }
            last = end;
        }
    }
    return best;
}

} // namespace

TEST_F(ShapeFromContoursTest, AFlattenedCircleBecomesCurvesThroughItsPoints) {
    const pw::Contour points = circle(pf::Point(200, 150), 100, 720);
    auto shape = plDatabaseShape::shapeCreateWithContour({points}, nullptr);
    // A null result ends the test here, before the dereferences below.
    ASSERT_TRUE(shape);
    EXPECT_GT(countOf(*shape, KVCurveToElement), 0);
    EXPECT_EQ(countOf(*shape, KVLineToElement), 0);
    EXPECT_LT(countOf(*shape, KVCurveToElement), 100); // fitted, not one curve per input step
    // The fit compares squared distances with a tolerance of a thousandth of the side.
    const double tolerance = std::sqrt(200.0 / 1000.0);
    // The limit is the square root of 0.2, about 0.447 units. This direction only shows that the
    // outline passes near each input point; the bounds below also catch a curve that swings out
    // beyond the circle's extremes.
    for (const pf::Point& p : points)
        ASSERT_LE(distanceToOutline(*shape, pf::PointD(p)), tolerance) << p.x << ", " << p.y;
    const pf::Rect b = shape->bounds();
    EXPECT_NEAR(b.origin.x, 100, 0.5);
    EXPECT_NEAR(b.origin.y, 50, 0.5);
    EXPECT_NEAR(b.size.width, 200, 1);
    EXPECT_NEAR(b.size.height, 200, 1);
}

TEST_F(ShapeFromContoursTest, ASquareKeepsItsCornersAndItsBounds) {
    auto shape = plDatabaseShape::shapeCreateWithContour({square(30, 40, 100)}, nullptr);
    ASSERT_TRUE(shape);
    pwtest::expectSameOutline(pwtest::documentOutline(*shape),
                              {{30, 40}, {130, 40}, {130, 140}, {30, 140}}, 1e-3);
    EXPECT_EQ(shape->bounds(), pf::Rect(30, 40, 100, 100));
}

TEST_F(ShapeFromContoursTest, DegenerateContoursGiveNoShapeOrAreSkipped) {
    EXPECT_FALSE(plDatabaseShape::shapeCreateWithContour({}, nullptr));
    // One empty contour and one single point: neither encloses anything, so the list as a whole
    // yields no shape.
    EXPECT_FALSE(plDatabaseShape::shapeCreateWithContour({{}, {pf::Point(1, 1)}}, nullptr));
    // A one-point contour beside a square leaves the square alone.
    auto shape = plDatabaseShape::shapeCreateWithContour({{pf::Point(500, 500)}, square(0, 0, 10)},
                                                        nullptr);
    ASSERT_TRUE(shape);
    // Had the stray point been kept, the box would reach out to 500.
    EXPECT_EQ(shape->bounds(), pf::Rect(0, 0, 10, 10));
    // A sliver still fits with a usable tolerance and stays finite.
    auto sliver = plDatabaseShape::shapeCreateWithContour(
        {{pf::Point(0, 0), pf::Point(50, 0), pf::Point(50, 1e-5f), pf::Point(0, 1e-5f)}}, nullptr);
    ASSERT_TRUE(sliver);
    EXPECT_TRUE(pwtest::isFinitePath(sliver->bezierPath()));
}

TEST_F(ShapeFromContoursTest, ASquareWithASquareHoleDrawsTheHoleEmpty) {
    // The hole runs the same way round as the outline: only the even-odd rule leaves it empty.
    auto shape = plDatabaseShape::shapeCreateWithContour({square(10, 10, 80), square(35, 35, 30)},
                                                        nullptr);
    // The hole spans 35 to 65 on both axes, so (50, 50) is inside both squares and is wound round
    // twice: a nonzero rule would paint it, even-odd does not. The probe at (20, 20) lies inside
    // the outer square only.
    ASSERT_TRUE(shape);
    pw::setStyleFillMode(*shape->attribute(), pw::StyleCode::FillColor);
    pw::setStyleFillColor(*shape->attribute(), pf::Color(0, 0, 1));
    shape->setAttributeValue(pw::Value(0), u"lineDashStyle");
    Page page(100, 100);
    plDatabaseGroup::drawMember(*shape, pf::Rect(0, 0, 100, 100), page.context(), false, nullptr,
                                72.0f);
    page.save("shape_from_contours_hole");
    EXPECT_TRUE(pwtest::near(page.at(20, 20), pwtest::rgba(pf::Color(0, 0, 1)), 3));
    EXPECT_TRUE(pwtest::near(page.at(50, 50), pwtest::White, 3));
}
