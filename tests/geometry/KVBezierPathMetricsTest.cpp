// KVBezierPath: arc length, evaluation at a length, projections, crossings, ends, cleaning.
#include "geometry/KVBezierPath.h"

#include "tests/geometry/PathFixtures.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using pf::Point;

// A marker that no expected point equals, so an output left unwritten can be told from one set to
// the origin.
constexpr Point kUnset{-99, -99};

// A close adds the way back to the subpath's start: 5 out along 3-4-5 and 5 back give 10. The two
// open lines give 10 + 10 = 20 with no return. The cubic is integrated numerically and so gets a
// wider tolerance.
TEST(KVBezierPathMetrics, LengthCountsClosingSegments) {
    const struct {
        const char* name;
        const char* path;
        double length;
        double tolerance;
    } cases[] = {
        {"out along 3-4-5 and back", "M 0 0 L 3 4 Z ", 10.0, 1e-12},
        {"two lines", "M 0 0 L 10 0 L 10 10 ", 20.0, 1e-12},
        {"straight cubic", "M 0 0 C 100 0 200 0 300 0 ", 300.0, 1e-3},
        {"empty", "", 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR_TOL(fromString(c.path).length(), c.length, c.tolerance);
    }
}

TEST(KVBezierPathMetrics, LengthAgreesWithTheHalvingEstimate) {
    // Two independent measures of the same curves: Simpson's rule and recursive halving.
    const KVBezierPath path = fromString("M 0 0 C 0 10 10 10 10 0 C 15 -20 30 20 40 0 ");
    // Both figures are approximations, so they are allowed to differ by more than the 1e-5 asked
    // of the halving.
    EXPECT_NEAR_TOL(path.length(), path.lengthWithMaximumError(1e-5), 2e-3);
}

TEST(KVBezierPathMetrics, EvaluateAtLengthWalksLinesAndCurvesOnly) {
    const struct {
        const char* name;
        const char* path;
        double length;
        bool found;
        Point point;
        // For a line this is the unit direction, but for a curve it is the unscaled derivative, so
        // the straight cubic expects a length of 300.
        Point direction;
        // Angles are in radians and not negative: straight down is 3π/2, not -π/2.
        double angle;
    } cases[] = {
        {"start", "M 0 0 L 10 0 ", 0.0, true, {0, 0}, {1, 0}, 0.0},
        {"inside a line", "M 0 0 L 10 0 ", 2.5, true, {2.5, 0}, {1, 0}, 0.0},
        {"downwards", "M 0 0 L 0 -10 ", 4.0, true, {0, -4}, {0, -1}, 3.0 * std::numbers::pi / 2},
        {"second line", "M 0 0 L 10 0 L 10 10 ", 12.0, true, {10, 2}, {0, 1}, std::numbers::pi / 2},
        {"at the total nothing is written", "M 0 0 L 10 0 ", 10.0, false, kUnset, kUnset, -1},
        {"below 0", "M 0 0 L 10 0 ", -1.0, false, kUnset, kUnset, -1},
        // 7 lies on the closing segment, which is not walked here.
        {"closing segment is not walked", "M 0 0 L 3 4 Z ", 7.0, false, kUnset, kUnset, -1},
        {"empty", "", 0.0, false, kUnset, kUnset, -1},
        // The derivative of a straight cubic with handles at thirds is 3 x (P1 - P0).
        {"straight cubic", "M 0 0 C 100 0 200 0 300 0 ", 100.0, true, {100, 0}, {300, 0}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KVBezierPath path = fromString(c.path);
        // The outputs start at the values that the not-found rows expect, so those rows also prove
        // that a failed call writes nothing.
        Point point = kUnset;
        Point direction = kUnset;
        double angle = -1.0;
        EXPECT_EQ(path.evaluatePathAtLength(c.length, point, direction), c.found);
        // The overload that returns an angle gets its own point, to show that both overloads find
        // the same place.
        Point anglePoint = kUnset;
        EXPECT_EQ(path.evaluatePathAtLength(c.length, anglePoint, angle), c.found);
        EXPECT_EQ(anglePoint, point);
        EXPECT_NEAR_TOL(point.x, c.point.x, 1e-3);
        EXPECT_NEAR_TOL(point.y, c.point.y, 1e-3);
        EXPECT_NEAR_TOL(direction.x, c.direction.x, 1e-3);
        EXPECT_NEAR_TOL(direction.y, c.direction.y, 1e-3);
        EXPECT_NEAR_TOL(angle, c.angle, 1e-9);
    }
}

// The length runs from the start of the path to the projected point. (12, 4) lands on (10, 4),
// giving 10 + 4 = 14. (4, 6) lands on (5, 5) of the closing diagonal, giving 20 + 5√2. Closing
// segments count here, unlike in evaluatePathAtLength.
TEST(KVBezierPathMetrics, LengthAtTheProjection) {
    const struct {
        const char* name;
        const char* path;
        Point point;
        double length;
        double tolerance;
    } cases[] = {
        {"second of two lines", "M 0 0 L 10 0 L 10 10 ", {12, 4}, 14.0, 1e-12},
        {"closing segment", "M 0 0 L 10 0 L 10 10 Z ", {4, 6}, 20.0 + 5.0 * std::sqrt(2.0), 1e-5},
        {"straight cubic", "M 0 0 C 100 0 200 0 300 0 ", {150, 7}, 150.0, 1e-2},
        {"empty", "", {3, 3}, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR_TOL(fromString(c.path).projectPointOnPathAndComputeLength(c.point), c.length,
                        c.tolerance);
    }
}

TEST(KVBezierPathMetrics, LineCrossingsInElementOrder) {
    const KVBezierPath square = fromString("M 0 0 L 10 0 L 10 10 L 0 10 Z ");
    // The second argument is a direction and the line runs both ways from the point. The right
    // side is an earlier element than the left, so (10, 5) comes first.
    EXPECT_EQ(square.intersectWithLinePoint({5, 5}, {1, 0}), (std::vector<Point>{{10, 5}, {0, 5}}));
    // A line through a node crosses both pieces that meet there.
    EXPECT_EQ(square.intersectWithLinePoint({0, 0}, {1, 1}).size(), 4u);
    EXPECT_TRUE(square.intersectWithLinePoint({0, 20}, {1, 0}).empty());

    const std::vector<Point> arch =
        fromString("M 0 0 C 0 10 10 10 10 0 ").intersectWithLinePoint({0, 3}, {1, 0});
    ASSERT_EQ(arch.size(), 2u);
    // Within one curve the crossings follow the curve from its start, and this arch runs from x =
    // 0 to x = 10.
    EXPECT_LT(arch[0].x, arch[1].x);
    EXPECT_NEAR_TOL(arch[0].y, 3.0, 1e-3);
    EXPECT_NEAR_TOL(arch[1].y, 3.0, 1e-3);
}

TEST(KVBezierPathMetrics, EndPointsAreAlwaysSet) {
    // Without a leading move the start is the origin, not the end of the first line.
    KVBezierPath startsWithLine;
    startsWithLine.lineToPoint({5, 5});
    EXPECT_EQ(startsWithLine.startPoint(), Point(0, 0));
    EXPECT_EQ(KVBezierPath().startPoint(), Point(0, 0));
    EXPECT_EQ(fromString("M 3 4 L 5 6 ").startPoint(), Point(3, 4));

    const struct {
        const char* name;
        const char* path;
        Point end;
    } cases[] = {
        {"line", "M 0 0 L 5 6 ", {5, 6}},
        {"curve", "M 0 0 C 1 1 2 2 3 4 ", {3, 4}},
        {"lone move", "M 7 8 ", {7, 8}},
        {"close: the subpath's start", "M 0 0 L 5 0 M 2 2 L 5 5 Z ", {2, 2}},
        {"empty: the origin", "", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromString(c.path).endPoint(), c.end);
    }
    // A close with no move before it has no subpath start to return to, so the origin is given.
    KVBezierPath closeOnly;
    closeOnly.closePath();
    EXPECT_EQ(closeOnly.endPoint(), Point(0, 0));
}

// Pieces are compared with the opening move only until a real one is kept, so the repeated (10, 0)
// stays. In the third case the curve ends on its move and is dropped, which leaves that move
// trailing, so it goes too and nothing remains.
TEST(KVBezierPathMetrics, RemovingRedundantElements) {
    const struct {
        const char* name;
        const char* path;
        const char* expected;
    } cases[] = {
        {"degenerate first line", "M 0 0 L 0.005 0 L 10 0 ", "M 0 0 L 10 0 "},
        {"trailing moves", "M 0 0 L 10 0 M 5 5 M 6 6 ", "M 0 0 L 10 0 "},
        {"a closed curve onto its move, then the move", "M 0 0 C 5 5 -5 5 0 0 ", ""},
        {"later degenerate pieces stay", "M 0 0 L 10 0 L 10 0 ", "M 0 0 L 10 0 L 10 0 "},
        {"a close keeps the comparison with the move", "M 0 0 Z L 0.001 0 L 5 5 ",
         "M 0 0 Z L 5 5 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KVBezierPath::bezierByRemovingRedundantPathElements(fromString(c.path))
                      .stringPathDescription(),
                  c.expected);
    }
    // The cleaned path is a separate object, so the rule has to be carried over to it; the text
    // compared above would not necessarily show its loss.
    KVBezierPath evenOdd = fromString("M 0 0 L 10 0 ");
    evenOdd.setWindingRule(KVEvenOddWindingRule);
    EXPECT_EQ(KVBezierPath::bezierByRemovingRedundantPathElements(evenOdd).windingRule(),
              KVEvenOddWindingRule);
}

} // namespace
