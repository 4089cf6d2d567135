// A shape's significant vertices and its contours, and contours that the path booleans combine
// into the expected areas.
#include "tests/model/ElementFixtures.h"

#include "geometry/plBooleans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Outlines become shapes through shapeOf(), which also places them with a transform, and the tests
// read them back as vertices or as contours in placed coordinates. Point lists are compared by
// expectPoints(); contours whose points are not listed are measured by area(), which sums the
// triangles of a mesh. The last test feeds the contours of two shapes to plBooleans and measures
// the result the same way, so its figures rest on both the contours and the mesh being right.
std::shared_ptr<plDatabaseShape> shapeOf(const KVBezierPath& outline,
                                         const pf::AffineTransform& placement = {}) {
    std::shared_ptr<plDatabaseShape> shape =
        plDatabaseShape::shapeCreateWithKVBezierPath(outline, nullptr);
    shape->concatenateTransformation(placement);
    return shape;
}

// The parsed path selects the overload above, so this does not call itself.
std::shared_ptr<plDatabaseShape> shapeOf(const char* outline,
                                         const pf::AffineTransform& placement = {}) {
    return shapeOf(KVBezierPath::bezierPathFromStringPathDescrition(outline), placement);
}

void expectPoints(const std::vector<pf::Point>& actual, const std::vector<pf::Point>& expected) {
    // A failed ASSERT leaves only this helper and the calling test goes on; here it keeps the loop
    // from reading past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << "point " << i;
    }
}

// The even-odd area of a contour array, from the triangles that cover it.
double area(const pw::ContourArray& contours) {
    pw::Point2dArray corners;
    plBooleans::contoursMesh(contours, corners);
    double total = 0.0;
    // Every three corners make one triangle. Testing i + 2 against the size, rather than i against
    // size - 2, keeps an empty mesh from wrapping the unsigned number round.
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        const EUPoint2d& a = corners[i];
        const EUPoint2d& b = corners[i + 1];
        const EUPoint2d& c = corners[i + 2];
        // Half the cross product of two sides, made positive so that triangles of either turning
        // direction add up. For (0, 0), (10, 0), (0, 10) it is |10 x 10 - 0 x 0| / 2 = 50.
        total += std::fabs((b._x - a._x) * (c._y - a._y) - (c._x - a._x) * (b._y - a._y)) / 2.0;
    }
    return total;
}

} // namespace

TEST(ShapeContours, VerticesAreTheEndsAndTheSharpTurns) {
    // The turn comes first and the move second: (10, 0) turns to (0, 10) and moves to (50, 10),
    // and (10, 10) turns to (-10, 10) and moves to (40, 10). In the other order the origin would
    // land on (0, 50) instead of (50, 0).
    pf::AffineTransform quarterTurn = pf::AffineTransform::rotationByDegrees(90);
    quarterTurn.append(pf::AffineTransform::translation(50, 0));
    struct Case {
        const char* name;
        const char* outline;
        pf::AffineTransform placement;
        std::vector<pf::Point> vertices;
    };
    // A right angle makes a vertex and a bend of 30 degrees (5.7735 / 10 is its tangent) does not,
    // so the limit lies between them. Chained subpaths are judged as one line: (10, 0) and (20, 0)
    // lie straight between (0, 0) and (30, 0) and drop out. A closed outline does not repeat its
    // first point.
    const Case cases[] = {
        {"a line", "M 0 0 L 10 0 ", {}, {{0, 0}, {10, 0}}},
        {"an L-shaped polyline", "M 0 0 L 10 0 L 10 10 ", {}, {{0, 0}, {10, 0}, {10, 10}}},
        {"a straight polyline", "M 0 0 L 5 0 L 10 0 ", {}, {{0, 0}, {10, 0}}},
        {"a 30 degree bend is no vertex", "M 0 0 L 10 0 L 20 5.7735 ", {}, {{0, 0}, {20, 5.7735f}}},
        {"a closed square",
         "M 0 0 L 10 0 L 10 10 L 0 10 Z ",
         {},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"curves: control points are skipped", "M 0 0 C 0 10 10 10 10 0 ", {}, {{0, 0}, {10, 0}}},
        {"two subpaths chained as one", "M 0 0 L 10 0 M 20 0 L 30 0 ", {}, {{0, 0}, {30, 0}}},
        {"an L turned a quarter",
         "M 0 0 L 10 0 L 10 10 ",
         quarterTurn,
         {{50, 0}, {50, 10}, {40, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPoints(shapeOf(c.outline, c.placement)->verticesFromShape(), c.vertices);
    }
    // A shape made without an outline gives an empty list.
    EXPECT_TRUE(plDatabaseShape().verticesFromShape().empty());
}

TEST(ShapeContours, OnePolylinePerSubpathWithoutTheOpeningMove) {
    struct Case {
        const char* name;
        const char* outline;
        pw::ContourArray contours;
    };
    // Each contour starts at the end of the first segment. Closing brings the move point back as
    // the last one, so a closed square keeps its four corners, while an open path loses its start.
    // A single line would keep only (10, 0), and one point makes no contour, hence the empty list.
    const Case cases[] = {
        {"a closed square ends with its move point",
         "M 0 0 L 10 0 L 10 10 L 0 10 Z ",
         {{{10, 0}, {10, 10}, {0, 10}, {0, 0}}}},
        {"an open two-segment path", "M 0 0 L 10 0 L 10 10 ", {{{10, 0}, {10, 10}}}},
        {"a line", "M 0 0 L 10 0 ", {}},
        {"two closed subpaths",
         "M 0 0 L 10 0 L 0 10 Z M 20 0 L 30 0 L 20 10 Z ",
         {{{10, 0}, {0, 10}, {0, 0}}, {{30, 0}, {20, 10}, {20, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pw::ContourArray contours = shapeOf(c.outline)->contoursFromShape();
        ASSERT_EQ(contours.size(), c.contours.size());
        for (size_t i = 0; i < contours.size(); ++i)
            expectPoints(contours[i], c.contours[i]);
    }
}

TEST(ShapeContours, NoContourIsEmptyOrASinglePoint) {
    // A lone move, a move closed at once and a line after a close (which starts a subpath at
    // the closed one's start) lie between the triangles.
    KVBezierPath path;
    // An element carries three points, while a move or a line needs only one, so the same point
    // fills all of them; a close passes none.
    auto add = [&](KVPathElementType type, pf::Point p = {}) {
        path.appendElement({type, {p, p, p}});
    };
    add(KVMoveToElement, {0, 0});
    add(KVLineToElement, {10, 0});
    add(KVLineToElement, {0, 10});
    add(KVClosePathElement);
    // The move to (40, 40) is followed by another move and yields nothing; the one to (50, 50) is
    // closed at once and would yield only its own point.
    add(KVMoveToElement, {40, 40});
    add(KVMoveToElement, {50, 50});
    add(KVClosePathElement);
    add(KVMoveToElement, {20, 0});
    add(KVLineToElement, {30, 0});
    add(KVLineToElement, {20, 10});
    add(KVClosePathElement);
    // This line starts at (20, 0), where the closed triangle began, and would yield the single
    // point (25, 25).
    add(KVLineToElement, {25, 25});
    const pw::ContourArray contours = shapeOf(path)->contoursFromShape();
    // Only the two triangles remain, each with its two line ends and its move point.
    ASSERT_EQ(contours.size(), 2u);
    for (const pw::Contour& contour : contours)
        EXPECT_EQ(contour.size(), 3u);
}

TEST(ShapeContours, CurvesFlattenCloseToTheOutline) {
    // A circle of radius 50: every flattened point lies on it within the flatness 0.1.
    const auto circle = shapeOf(KVBezierPath::bezierPathWithOvalInRect({0, 0, 100, 100}),
                                pf::AffineTransform::translation(200, 100));
    const pw::ContourArray contours = circle->contoursFromShape();
    ASSERT_EQ(contours.size(), 1u);
    // An oval's curve ends alone would be far fewer points, so this shows that the curves were
    // divided.
    EXPECT_GT(contours[0].size(), 16u);
    for (const pf::Point& p : contours[0])
        EXPECT_NEAR(std::hypot(p.x - 250.0, p.y - 150.0), 50.0, 0.1);
    // Straight pieces between points on a circle cut off a little of its area, so the tolerance is
    // wider here: 25 in about 7854.
    EXPECT_NEAR(area(contours), std::numbers::pi * 2500.0, 2500.0 * 0.01);
}

TEST(ShapeContours, BooleansOfShapeContoursGiveTheExpectedAreas) {
    const auto a = shapeOf("M 0 0 L 100 0 L 100 100 L 0 100 Z ");
    const auto b = shapeOf("M 50 50 L 150 50 L 150 150 L 50 150 Z ");
    // A square of side 100 turned by 30 degrees: its area stays 10,000.
    const auto turned =
        shapeOf("M 0 0 L 100 0 L 100 100 L 0 100 Z ", pf::AffineTransform::rotationByDegrees(30));
    // A frame: an outer square with a square hole, even-odd. Under the non-zero rule, which
    // shapes have unless told otherwise, the inner square turns the same way as the outer one
    // and is filled on screen, so it must stay filled in the contours.
    KVBezierPath square = KVBezierPath::bezierPathFromStringPathDescrition(
        "M 0 0 L 100 0 L 100 100 L 0 100 Z M 25 25 L 75 25 L 75 75 L 25 75 Z ");
    // This shape is made while the path still has the non-zero rule; the rule is switched only
    // afterwards, for the frame.
    const auto filledFrame = shapeOf(square);
    square.setWindingRule(KVEvenOddWindingRule);
    const auto frame = shapeOf(square);
    EXPECT_NEAR(area(turned->contoursFromShape()), 10000.0, 0.5);
    // The hole measures 50 x 50, which leaves 10,000 - 2,500.
    EXPECT_NEAR(area(frame->contoursFromShape()), 7500.0, 0.5);
    EXPECT_NEAR(area(filledFrame->contoursFromShape()), 10000.0, 0.5);

    struct Case {
        const char* name;
        int operation;
        // Tool and target are borrowed from the shared pointers above, which live until the test
        // ends.
        const plDatabaseShape* tool;
        const plDatabaseShape* target;
        double area;
    };
    // The squares a and b share the 50 x 50 corner from (50, 50) to (100, 100). United they cover
    // 20,000 - 2,500 = 17,500, and without the shared part 15,000. Both measure 10,000, so a
    // subtraction leaves 7,500 whichever is taken from the other. The frame's hole of 2,500 is
    // covered by b from (50, 50) to (75, 75), which is 625, so 1,875 of it stays open and the
    // union is 15,625.
    const Case cases[] = {
        {"unite", plBooleans::kUnite, a.get(), b.get(), 17500},
        {"subtract", plBooleans::kSubtract, a.get(), b.get(), 7500},
        {"intersect", plBooleans::kIntersect, a.get(), b.get(), 2500},
        {"exclusive or", plBooleans::kExclusiveOr, a.get(), b.get(), 15000},
        {"the frame's hole stays a hole", plBooleans::kUnite, frame.get(), b.get(),
         17500 - (2500 - 625)},
        {"a square wound twice stays filled", plBooleans::kUnite, filledFrame.get(), b.get(),
         17500},
        {"... and is taken away whole", plBooleans::kSubtract, b.get(), filledFrame.get(), 7500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tool is one contour array and the targets are a list of such arrays, here with one
        // entry. The result is optional, so it is checked before it is measured.
        const std::optional<pw::ContourArray> result = plBooleans::booleanOperation(
            c.operation, c.tool->contoursFromShape(), {c.target->contoursFromShape()});
        ASSERT_TRUE(result);
        EXPECT_NEAR(area(*result), c.area, 0.5);
    }
}
