// A shape's snapping geometry: bound alignment, node, centre and edge points, crossings with a
// guide line, node and edge snaps, free ends, and the rubber band's touch test.
#include "tests/model/ElementFixtures.h"

#include "model/style/StyleAccess.h"

#include "geometry/EULine2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Builds shapes from path strings, asks them snapping questions and compares the returned code or
// flag, and the point handed back, with worked values. Most tests loop over a table of named rows
// whose distances sit just inside, exactly on or just beyond a limit. Points a query may fill in
// start at this value, far from every shape here, so a row expecting it proves that a miss writes
// nothing. Queries that move the caller's point are instead checked to leave it where it was.
constexpr pf::Point Untouched{-999, -999};

// A plain shape of the outline written as a path string, in document coordinates, then moved
// by `placement` (applied in the document).
std::shared_ptr<plDatabaseShape> shapeOf(const char* outline,
                                         const pf::AffineTransform& placement = {}) {
    std::shared_ptr<plDatabaseShape> shape = plDatabaseShape::shapeCreateWithKVBezierPath(
        KVBezierPath::bezierPathFromStringPathDescrition(outline), nullptr);
    // The placement goes into the shape's transformation and the path keeps its own numbers. The
    // tests that measure in a shape's own units need this: an outline written at half size and
    // scaled by 2 covers the same document area, but with half the own distance.
    shape->concatenateTransformation(placement);
    return shape;
}

// A square of side 100 turned by 45 degrees about its centre (100, 100): its corners lie
// 70.71 from the centre on the axes.
std::shared_ptr<plDatabaseShape> diamond() {
    auto shape = shapeOf("M 50 50 L 150 50 L 150 150 L 50 150 Z ");
    shape->rotateAngle(45);
    return shape;
}

// The tolerance applies to x and y separately, not to the distance between the points. It absorbs
// float rounding from rotations and nearest-point results.
void expectNear(pf::Point actual, pf::Point expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace

// Only the distance across a line counts, never the position along it, so (500, 24) still aligns
// with the top edge. The converted point changes one coordinate, and the found point is the middle
// of the matched line: (40, 22) is 2 below y = 20 and gives (40, 20) and (60, 20).
TEST(ShapeSnapping, BoundAlignmentTriesTheSixLinesInOrder) {
    // Bounds (10, 20, 100, 50): edges x 10 and 110, y 20 and 70, centre (60, 45).
    const auto shape = shapeOf("M 10 20 L 110 20 L 110 70 L 10 70 Z ");
    struct Case {
        const char* name;
        pf::Point point;
        int code;
        pf::Point converted;
        pf::Point found;
    };
    // The gravity of 5 is inclusive: y = 25 is exactly 5 from the top edge and matches, 25.5 does
    // not. The corner row is 2 from both the top and the left line, so only the order of the tests
    // decides it.
    const Case cases[] = {
        {"top edge", {40, 22}, plDatabaseElement::AlignTop, {40, 20}, {60, 20}},
        {"left edge", {12, 40}, plDatabaseElement::AlignLeft, {10, 40}, {10, 45}},
        {"bottom edge", {40, 68}, plDatabaseElement::AlignBottom, {40, 70}, {60, 70}},
        {"right edge", {108, 30}, plDatabaseElement::AlignRight, {110, 30}, {110, 45}},
        {"horizontal centre",
         {40, 47},
         plDatabaseElement::AlignCentreHorizontal,
         {40, 45},
         {60, 45}},
        {"vertical centre", {58, 30}, plDatabaseElement::AlignCentreVertical, {60, 30}, {60, 45}},
        {"corner: the top line before the left",
         {12, 22},
         plDatabaseElement::AlignTop,
         {12, 20},
         {60, 20}},
        {"far outside, level with the top",
         {500, 24},
         plDatabaseElement::AlignTop,
         {500, 20},
         {60, 20}},
        {"exactly at the gravity", {40, 25}, plDatabaseElement::AlignTop, {40, 20}, {60, 20}},
        {"beyond the gravity", {40, 25.5f}, plDatabaseElement::AlignNone, Untouched, Untouched},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message; the EXPECT checks do not stop the loop, so later
        // rows still run.
        SCOPED_TRACE(c.name);
        pf::Point converted = Untouched, found = Untouched;
        EXPECT_EQ(shape->findBoundAlignment(c.point, converted, found, 5.0f), c.code);
        EXPECT_EQ(converted, c.converted);
        EXPECT_EQ(found, c.found);
    }
}

// Nodes reach further than the gravity: (20, 22) is 15.6 from the corner (10, 10), beyond 5 but
// within 4 x 5 = 20. An edge has to be much closer.
TEST(ShapeSnapping, BorderPointIsANodeThenTheCentreThenTheOutline) {
    const auto shape = shapeOf("M 10 10 L 110 10 L 110 70 L 10 70 Z "); // centre (60, 40)
    // The same outline drawn at half size and scaled by 2: distances count in its own units.
    const auto scaled =
        shapeOf("M 5 5 L 55 5 L 55 35 L 5 35 Z ", pf::AffineTransform::scaling(2, 2));
    struct Case {
        const char* name;
        const plDatabaseShape* shape;
        pf::Point point;
        int code;
        pf::Point converted;
    };
    // The point (35, 35) misses everything: it is 35.4 from the nearest corner, 25.5 from the
    // centre and 25 from the nearest edges. (60, 4) lies 6 above the top edge, outside bounds
    // grown by 5. The scaled rows expect document points, such as (10, 10) for the corner written
    // as (5, 5).
    const Case cases[] = {
        {"near a corner", shape.get(), {20, 22}, plDatabaseElement::BorderNode, {10, 10}},
        {"near the centre", shape.get(), {62, 41}, plDatabaseElement::BorderCentre, {60, 40}},
        {"near an edge", shape.get(), {60, 12}, plDatabaseElement::BorderEdge, {60, 10}},
        {"outside the grown bounds",
         shape.get(),
         {60, 4},
         plDatabaseElement::BorderNone,
         Untouched},
        {"inside, far from all three",
         shape.get(),
         {35, 35},
         plDatabaseElement::BorderNone,
         Untouched},
        // 30 document units from the corner are 15 own units: within 4 x 5.
        {"scaled: a node 30 units away",
         scaled.get(),
         {10 + 18, 10 + 24},
         plDatabaseElement::BorderNode,
         {10, 10}},
        {"scaled: the centre 16 units away",
         scaled.get(),
         {60, 56},
         plDatabaseElement::BorderCentre,
         {60, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::Point converted = Untouched;
        EXPECT_EQ(c.shape->findBorderOrEdgePointInSelection(c.point, converted, 5.0f), c.code);
        expectNear(converted, c.converted);
    }
}

TEST(ShapeSnapping, NodeSnapMeasuresInTheShapesOwnUnits) {
    const auto plain = shapeOf("M 0 0 L 100 0 L 100 60 Z ");
    const auto scaled = shapeOf("M 0 0 L 50 0 L 50 30 Z ", pf::AffineTransform::scaling(2, 2));
    struct Case {
        const char* name;
        const plDatabaseShape* shape;
        float viewScale;
        pf::Point point;
        bool snaps;
        pf::Point result;
    };
    // At view scale 1 the reach is 5, inclusive: (3, 3) is 4.24 from the origin and snaps. At view
    // scale 2 it is 2.5, so a distance of 3 misses. A view scale of 0 must not turn into an
    // unlimited reach.
    const Case cases[] = {
        {"within the gravity", plain.get(), 1, {3, 3}, true, {0, 0}},
        {"exactly at the gravity", plain.get(), 1, {100, 55}, true, {100, 60}},
        {"beyond it", plain.get(), 1, {8, 0}, false, {8, 0}},
        {"view scale 2 halves it", plain.get(), 2, {3, 0}, false, {3, 0}},
        {"scaled by 2: 8 units are 4 of its own", scaled.get(), 1, {8, 0}, true, {0, 0}},
        {"scaled by 2: 12 units are 6 of its own", scaled.get(), 1, {12, 0}, false, {12, 0}},
        {"a view scale of 0 snaps nothing", plain.get(), 0, {1, 0}, false, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call moves the point in place, so each row works on a copy; after a miss the copy
        // must still equal the input.
        pf::Point point = c.point;
        pf::PlatformPath geometry;
        EXPECT_EQ(c.shape->snapPointAndGenerateGeometry(point, geometry, c.viewScale), c.snaps);
        EXPECT_EQ(point, c.result);
        // A node snap adds no guide geometry, whether it hits or misses.
        EXPECT_TRUE(geometry.isEmpty());
    }
}

TEST(ShapeSnapping, EdgeSnapMovesOntoTheNearestContourPoint) {
    const auto shape = shapeOf("M 0 0 L 100 0 L 100 60 L 0 60 Z ");
    struct Case {
        const char* name;
        pf::Point point;
        bool snaps;
        pf::Point result;
    };
    // The reach is the same on both sides of the outline: 3 above the top edge and 3 inside the
    // right edge both snap. The middle is 30 from the nearest edge.
    const Case cases[] = {
        {"above the top edge", {50, -3}, true, {50, 0}},
        {"inside near the right edge", {97, 30}, true, {100, 30}},
        {"exactly at the gravity", {50, 5}, true, {50, 0}},
        {"the middle", {50, 30}, false, {50, 30}},
        {"outside the grown bounds", {50, -6}, false, {50, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::Point point = c.point;
        pf::PlatformPath geometry;
        EXPECT_EQ(shape->snapPointOnEdgeAndGenerateGeometry(point, geometry, 1.0f), c.snaps);
        expectNear(point, c.result);
    }
}

TEST(ShapeSnapping, LineCrossingNearestToTheNearPointWithinTheGravity) {
    const auto square = diamond();
    const float left = float(100 - 100 / std::sqrt(2.0));
    const float right = float(100 + 100 / std::sqrt(2.0));
    // The second argument is a direction, not a second point: this is the line y = 100, which
    // passes through the left and right corners at x of about 29.29 and 170.71. The other line, y
    // = 200, runs below the lowest corner at 170.71.
    const EULine2d horizontal({0, 100}, {1, 0});
    const EULine2d below({0, 200}, {1, 0});
    struct Case {
        const char* name;
        // Held by reference, so the lines must be declared before the table and outlive it.
        const EULine2d& line;
        pf::Point near;
        float gravity;
        bool found;
        pf::Point crossing;
    };
    // With a gravity of 200 both crossings qualify and the distance to the near point decides:
    // from left + 10 they are 10 and about 131 away. The near point need not lie on the line, as y
    // = 104 shows.
    const Case cases[] = {
        {"left corner within the gravity", horizontal, {left + 5, 100}, 10, true, {left, 100}},
        {"right corner just beyond it", horizontal, {right - 10.5f, 100}, 10, false, Untouched},
        {"both within: the nearer", horizontal, {left + 10, 100}, 200, true, {left, 100}},
        {"both within: the nearer on the right",
         horizontal,
         {right - 10, 104},
         200,
         true,
         {right, 100}},
        {"the line misses the square", below, {100, 200}, 200, false, Untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::Point crossing = Untouched;
        EXPECT_EQ(square->insersectWithLine(c.line, c.near, crossing, c.gravity), c.found);
        expectNear(crossing, c.crossing, 1e-2f);
    }
}

TEST(ShapeSnapping, EndPointsAreTheFreeEndsInTheDocument) {
    pf::AffineTransform turn = pf::AffineTransform::rotationByDegrees(90);
    // Appending makes the move follow the turn: (10, 0) becomes (0, 10), then (200, 10). In the
    // other order the origin would land on (0, 200) instead of (200, 0).
    turn.append(pf::AffineTransform::translation(200, 0));
    const auto open = shapeOf("M 0 0 L 10 0 M 0 20 L 10 30 ", turn);
    const std::optional<std::vector<pf::Point>> ends = open->endPoints();
    ASSERT_TRUE(ends);
    // (x, y) turned by 90 degrees is (-y, x), then moved by 200 along x.
    const std::vector<pf::Point> expected = {{200, 0}, {200, 10}, {180, 0}, {170, 10}};
    // Equal sizes plus a match for each of the four distinct expected points mean there are no
    // extra ends, while their order stays free.
    ASSERT_EQ(ends->size(), expected.size());
    for (const pf::Point& end : expected) {
        SCOPED_TRACE(testing::Message() << end.x << ", " << end.y);
        EXPECT_TRUE(std::any_of(ends->begin(), ends->end(), [&](pf::Point p) {
            return std::hypot(p.x - end.x, p.y - end.y) < 1e-3;
        }));
    }
    // A closed contour has no free ends, and the answer is an empty optional rather than an empty
    // list.
    EXPECT_FALSE(shapeOf("M 0 0 L 10 0 L 10 10 Z ")->endPoints());
}

TEST(ShapeSnapping, RubberBandTouchesWhenEnclosingOrCrossingTheOutline) {
    const auto square = shapeOf("M 10 10 L 50 10 L 50 50 L 10 50 Z ");
    // The fill makes the interior row meaningful: a band lying wholly inside a filled shape still
    // does not touch it.
    pw::setStyleFillMode(*square->attribute(), pw::StyleCode::FillColor);
    const auto turned = diamond(); // bounds about (29.3, 29.3) to (170.7, 170.7)
    struct Case {
        const char* name;
        const plDatabaseShape* shape;
        pf::Rect band;
        bool touched;
    };
    // The upper left side of the turned square runs along x + y = 129.3. The band from (30, 30) to
    // (50, 50) reaches only a sum of 100, so it overlaps the bounds but not the outline.
    const Case cases[] = {
        {"far away", square.get(), {200, 200, 10, 10}, false},
        {"enclosing the bounds", square.get(), {0, 0, 100, 100}, true},
        {"across an edge", square.get(), {40, 20, 20, 10}, true},
        {"inside the filled interior only", square.get(), {20, 20, 10, 10}, false},
        {"turned: the bounds' corner outside the outline", turned.get(), {30, 30, 20, 20}, false},
        {"turned: across its left corner", turned.get(), {20, 90, 20, 20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape->inside(c.band), c.touched);
    }
}

TEST(ShapeSnapping, SingularTransformationAnswersNothing) {
    // Scaling x by 0 leaves no inverse to take document points into own units. The outline
    // collapses onto x = 0 between y = 0 and 60, so (0, 30) and (0, 1) are close enough to hit by
    // distance alone; the misses come from the transformation.
    const auto flat = shapeOf("M 0 0 L 100 0 L 100 60 Z ", pf::AffineTransform::scaling(0, 1));
    pf::Point converted = Untouched;
    EXPECT_EQ(flat->findBorderOrEdgePointInSelection({0, 30}, converted, 5), 0);
    pf::Point point{0, 1};
    pf::PlatformPath geometry;
    EXPECT_FALSE(flat->snapPointAndGenerateGeometry(point, geometry, 1));
    EXPECT_TRUE(flat->contoursFromShape().empty());
    EXPECT_EQ(converted, Untouched);
}
