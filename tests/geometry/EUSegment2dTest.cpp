// Segments: parameters, split, containment, nearest point, crossings with lines and circles.
#include "geometry/EUSegment2d.h"
#include "geometry/EUBox2d.h"
#include "geometry/EUCircle2d.h"
#include "geometry/EULine2d.h"
#include "tests/support/TestSupport.h"

#include <cmath>

namespace {

// Checks bounded segments, circles and boxes, largely through tables of named cases with exact or
// near-exact expectations. Intersection calls return a count and fill only as many output points
// as they count, so outputs start from this shared sentinel and must still hold it where nothing
// was found. Several tests send the same input through a free function, a member and an appending
// variant, which have to agree. Boundary rows depend on the length tolerance of 0.001, so changing
// that value shifts their expected results.
const EUPoint2d untouched(-99, -99);

TEST(EUSegment2d, ParametersAndPointsClampToTheEnds) {
    const EUSegment2d s(EUPoint2d(0, 0), EUPoint2d(10, 0));
    EXPECT_EQ(s.length(), 10);
    EXPECT_EQ(s.parameterAtLength(-1), 0);
    EXPECT_EQ(s.parameterAtLength(2.5), 0.25);
    // Lengths and points past either end are clamped to the range 0 to 1, so a caller never gets a
    // parameter off the segment.
    EXPECT_EQ(s.parameterAtLength(12), 1);
    EXPECT_EQ(s.parameterOfPoint(EUPoint2d(4, 0)), 0.4);
    EXPECT_EQ(s.parameterOfPoint(EUPoint2d(30, 0)), 1);
    EUPoint2d p;
    s.pointAt(-0.5, p);
    EXPECT_EQ(p, EUPoint2d(0, 0));
    s.pointAt(1.5, p);
    EXPECT_EQ(p, EUPoint2d(10, 0));
    s.pointAt(0.3, p);
    EXPECT_EQ(p, EUPoint2d(3, 0));
    s.midpoint(p);
    EXPECT_EQ(p, EUPoint2d(5, 0));

    // With zero length there is no ratio to compute, so the result depends on the sign of the
    // requested length: a positive one gives 1, zero or less gives 0. Asking for the parameter of
    // a point gives 0.
    const EUSegment2d point(EUPoint2d(1, 1), EUPoint2d(1, 1));
    EXPECT_EQ(point.parameterAtLength(0), 0);
    EXPECT_EQ(point.parameterAtLength(-3), 0);
    EXPECT_EQ(point.parameterAtLength(0.5), 1);
    EXPECT_EQ(point.parameterOfPoint(EUPoint2d(5, 5)), 0);
}

TEST(EUSegment2d, SplitAtEndsKeepsWholeSegmentOnOneSide) {
    const EUSegment2d s(EUPoint2d(0, 0), EUPoint2d(4, 8));
    struct Case {
        const char* name;
        double t;
        EUSegment2d a, b;
    };
    // A parameter at or past an end still yields two segments: one is the whole, the other has
    // zero length and sits on that end. At 0.25 the cut falls on (1, 2), which ends the first part
    // and starts the second.
    const Case cases[] = {
        {"before start", -1, {{0, 0}, {0, 0}}, s},
        {"at start", 0, {{0, 0}, {0, 0}}, s},
        {"inside", 0.25, {{0, 0}, {1, 2}}, {{1, 2}, {4, 8}}},
        {"at end", 1, s, {{4, 8}, {4, 8}}},
        {"beyond end", 3, s, {{4, 8}, {4, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EUSegment2d a;
        EUSegment2d b;
        s.split(c.t, a, b);
        EXPECT_EQ(a.start(), c.a.start());
        EXPECT_EQ(a.end(), c.a.end());
        EXPECT_EQ(b.start(), c.b.start());
        EXPECT_EQ(b.end(), c.b.end());
    }
}

TEST(EUSegment2d, ContainsWithinTheSumOfDistancesBand) {
    const EUSegment2d s(EUPoint2d(0, 0), EUPoint2d(10, 0));
    struct Case {
        const char* name;
        EUPoint2d p;
        bool expected;
    };
    // A point is contained when its distances to the two ends add up to the length within the
    // tolerance. Past an end the overshoot counts twice: 10.0004 gives 10.0004 + 0.0004, a detour
    // of 0.0008, inside 0.001, while 10.0006 gives 0.0012 and is rejected.
    const Case cases[] = {
        {"interior", {3, 0}, true},
        {"end", {10, 0}, true},
        {"just beyond the end within the band", {10.0004, 0}, true},
        {"beyond the end outside the band", {10.0006, 0}, false},
        // Off the line the detour grows with the square of the offset: 0.05 off the middle is
        // a detour of 0.0005, inside; 0.1 off is 0.002, outside.
        {"slightly off the middle", {5, 0.05}, true},
        {"off the middle", {5, 0.1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.contains(c.p), c.expected);
    }
}

TEST(EUSegment2d, NearestPointProjectionEndsTiesAndDegenerate) {
    struct Case {
        const char* name;
        EUSegment2d s;
        EUPoint2d p;
        EUPoint2d nearest;
        double distance;
    };
    // Points whose projection misses the segment snap to the nearer end: (-3, 4) goes to (0, 0) at
    // distance 5. A zero-length segment has no direction to project on, so its midpoint is the
    // answer.
    const Case cases[] = {
        {"projection inside", {{0, 0}, {10, 0}}, {4, 3}, {4, 0}, 3},
        {"beyond start", {{0, 0}, {10, 0}}, {-3, 4}, {0, 0}, 5},
        {"beyond end", {{0, 0}, {10, 0}}, {13, -4}, {10, 0}, 5},
        // Beyond the end but inside the containment band: the projection itself is taken.
        {"within the band", {{0, 0}, {10, 0}}, {10.0004, 2}, {10.0004, 0}, 2},
        {"degenerate gives midpoint", {{2, 2}, {2, 2}}, {5, 6}, {2, 2}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EUPoint2d out;
        euClosestPointOnSegment(c.p, c.s, out);
        EXPECT_EQ(out, c.nearest);
        EXPECT_NEAR_TOL(euDistancePointToSegment(c.p, c.s), c.distance, 1e-12);
        EXPECT_NEAR_TOL(c.s.distanceToPoint(c.p), c.distance, 1e-12);
        // The member overwrites the point it is called on, so it works on a copy of the constant
        // case.
        EUPoint2d moved = c.p;
        moved.moveToClosestOnSegment(c.s);
        EXPECT_EQ(moved, c.nearest);
    }
}

TEST(EUSegment2d, CrossingsWithLinesAndSegments) {
    const EUSegment2d s(EUPoint2d(0, 0), EUPoint2d(10, 0));
    EUPoint2d out = untouched;
    EXPECT_EQ(euIntersectSegmentLine(s, EULine2d({3, 5}, {0, 1}), out), 1);
    EXPECT_EQ(out, EUPoint2d(3, 0));
    // The previous call stored (3, 0), so the sentinel has to be restored before the misses below
    // can show that nothing is written.
    out = untouched;
    EXPECT_EQ(euIntersectSegmentLine(s, EULine2d({12, 5}, {0, 1}), out), 0);
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(EULine2d({12, 5}, {0, 1}).intersectSegment(s, out), 0);
    EXPECT_EQ(euIntersectSegmentLine(EUSegment2d({1, 1}, {1, 1}), EULine2d(), out), 0);
    EXPECT_EQ(out, untouched);

    // This variant appends to the array. The second line, y = 1, is parallel to the segment and
    // must add nothing, so the size stays 1.
    pw::Point2dArray points;
    EXPECT_EQ(euIntersectSegmentLineInto(s, EULine2d({7, 0}, {0, 1}), points), 1);
    EXPECT_EQ(euIntersectSegmentLineInto(s, EULine2d({0, 1}, {1, 0}), points), 0);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], EUPoint2d(7, 0));

    struct Case {
        const char* name;
        EUSegment2d other;
        int expected;
        EUPoint2d point;
    };
    // A crossing must lie on both segments, ends included. In the third row the carriers meet at
    // (4, 0), which is on s but below the other segment's start at y = 1, so it is dropped.
    // Collinear overlap has no single crossing point and reports 0, as does a zero-length segment
    // even when it lies on s.
    const Case cases[] = {
        {"crossing", {{4, -2}, {4, 2}}, 1, {4, 0}},
        {"touching at an end", {{10, 0}, {10, 5}}, 1, {10, 0}},
        {"carrier crossing outside the other", {{4, 1}, {4, 5}}, 0, untouched},
        {"parallel", {{0, 1}, {10, 1}}, 0, untouched},
        {"collinear overlapping", {{5, 0}, {15, 0}}, 0, untouched},
        {"degenerate other", {{5, 0}, {5, 0}}, 0, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out = untouched;
        EXPECT_EQ(EUSegment2d::intersectSegment(s, c.other, out), c.expected);
        EXPECT_NEAR_TOL(out._x, c.point._x, 1e-12);
        EXPECT_NEAR_TOL(out._y, c.point._y, 1e-12);
    }
}

TEST(EUCircle2d, LineCrossingsWithEpsilonBand) {
    const EUCircle2d circle(EUPoint2d(0, 0), 5);
    struct Case {
        const char* name;
        EULine2d line;
        int expected;
        EUPoint2d first, second;
    };
    // At distance 3 from the centre the half chord is sqrt(25 - 9) = 4, giving x = -4 and 4,
    // ordered along the line's direction. Where one point is reported it is the foot of the
    // perpendicular from the centre, so it may lie slightly off the circle, as with (0, 5.0005).
    const Case cases[] = {
        {"secant", {{-10, 3}, {1, 0}}, 2, {-4, 3}, {4, 3}},
        {"secant against direction", {{10, 3}, {-1, 0}}, 2, {4, 3}, {-4, 3}},
        {"tangent", {{-10, 5}, {1, 0}}, 1, {0, 5}, untouched},
        {"half epsilon outside is one point", {{-10, 5.0005}, {1, 0}}, 1, {0, 5.0005}, untouched},
        {"epsilon outside misses", {{-10, 5.001}, {1, 0}}, 0, untouched, untouched},
        // 2h below epsilon: d = 5 - 1e-8 gives h = 3.2e-4, two points closer than epsilon.
        {"grazing inside is the foot", {{-10, 5 - 1e-8}, {1, 0}}, 1, {0, 5 - 1e-8}, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EUPoint2d first = untouched;
        EUPoint2d second = untouched;
        EXPECT_EQ(circle.intersectLine(c.line, first, second), c.expected);
        EXPECT_NEAR_TOL(first._x, c.first._x, 1e-12);
        EXPECT_NEAR_TOL(first._y, c.first._y, 1e-12);
        // The second point is checked in every case, which shows that a single hit leaves it
        // unwritten.
        EXPECT_EQ(second, c.second);
    }
}

TEST(EUSegment2d, CircleCrossingsKeepOnlyContainedPointsInOrder) {
    const EUCircle2d circle(EUPoint2d(0, 0), 5);
    struct Case {
        const char* name;
        EUSegment2d s;
        std::vector<EUPoint2d> expected;
    };
    // Crossings follow the segment's direction, so reversing it swaps them. From (0, 3) to (10, 3)
    // the carrier also crosses at (-4, 3), but that point is outside the segment; the remaining
    // one moves up into the first slot. A zero-length segment reports nothing even when it sits on
    // the circle.
    const Case cases[] = {
        {"through", {{-10, 3}, {10, 3}}, {{-4, 3}, {4, 3}}},
        {"reversed", {{10, 3}, {-10, 3}}, {{4, 3}, {-4, 3}}},
        {"from inside: second only, reported first", {{0, 3}, {10, 3}}, {{4, 3}}},
        {"inside", {{-1, 0}, {1, 0}}, {}},
        {"outside", {{-10, 7}, {10, 7}}, {}},
        {"degenerate", {{5, 0}, {5, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EUPoint2d first = untouched;
        EUPoint2d second = untouched;
        const int count = c.s.intersectCircle(circle, first, second);
        // Stops the test on a mismatch, so the indexing into the expected points below stays in
        // range.
        ASSERT_EQ(count, int(c.expected.size()));
        if (count > 0) {
            EXPECT_EQ(first, c.expected[0]);
        }
        EXPECT_EQ(second, count > 1 ? c.expected[1] : untouched);
        // One element is already present, and the comparison skips it, so the crossings must be
        // added behind existing content.
        pw::Point2dArray points{untouched};
        EXPECT_EQ(c.s.appendCircleIntersections(circle, points), count);
        EXPECT_EQ(pw::Point2dArray(points.begin() + 1, points.end()), c.expected);
    }
}

// Were the default box a point at the origin, adding (3, -2) would stretch it to (0, -2) and (3,
// 0) instead of collapsing onto the new point. The segment call at the end replaces the box rather
// than extending it: the old corner (-1, -2) is gone, and the ends are sorted per axis.
TEST(EUBox2d, DefaultIsEmptyAndFirstPointMakesASinglePointBox) {
    EUBox2d box;
    box.addPoint(EUPoint2d(3, -2));
    EXPECT_EQ(box.min(), EUPoint2d(3, -2));
    EXPECT_EQ(box.max(), EUPoint2d(3, -2));
    box.addPoint(EUPoint2d(-1, 4));
    EXPECT_EQ(box.min(), EUPoint2d(-1, -2));
    EXPECT_EQ(box.max(), EUPoint2d(3, 4));
    EUPoint2d c;
    box.center(c);
    EXPECT_EQ(c, EUPoint2d(1, 1));
    EUSegment2d({5, 1}, {2, 7}).box(box);
    EXPECT_EQ(box.min(), EUPoint2d(2, 1));
    EXPECT_EQ(box.max(), EUPoint2d(5, 7));
}

TEST(EUBox2d, OverlapsIncludesTouching) {
    EUBox2d a;
    a.setPoints({0, 0}, {10, 10});
    struct Case {
        const char* name;
        EUPoint2d min, max;
        bool expected;
    };
    // A gap on one axis is enough to separate boxes, however much they share on the other. Equal
    // edges count as overlap.
    const Case cases[] = {
        {"inside", {2, 2}, {3, 3}, true},
        {"shared edge", {10, 0}, {20, 10}, true},
        {"shared corner", {10, 10}, {20, 20}, true},
        {"apart in x", {10.001, 0}, {20, 10}, false},
        {"apart in y", {0, -5}, {10, -0.001}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EUBox2d b;
        b.setPoints(c.min, c.max);
        EXPECT_EQ(EUBox2d::overlaps(a, b), c.expected);
        // The arguments are swapped because the answer must not depend on their order.
        EXPECT_EQ(EUBox2d::overlaps(b, a), c.expected);
    }
}

TEST(EUBox2d, CrossesLineOnlyWithCornersStrictlyOnBothSides) {
    struct Case {
        const char* name;
        EUPoint2d min, max;
        EULine2d line;
        bool expected;
    };
    // In the second row the line enters at corner (0, 0) and leaves the top edge at x = 7.5;
    // corners (10, 0) and (0, 10) have signed distances -8 and 6, so it crosses. Corners exactly
    // on the line count for neither side, which is why a touched edge or corner, or a flat box
    // lying on the line, gives false.
    const Case cases[] = {
        {"through the middle", {0, 0}, {10, 10}, {{5, 5}, {1, 0}}, true},
        {"diagonal through two corners", {0, 0}, {10, 10}, {{0, 0}, {0.6, 0.8}}, true},
        {"touching an edge", {0, 0}, {10, 10}, {{0, 10}, {1, 0}}, false},
        {"touching a corner", {0, 0}, {10, 10}, {{10, 0}, {std::sqrt(0.5), std::sqrt(0.5)}}, false},
        {"outside", {0, 0}, {10, 10}, {{0, 11}, {1, 0}}, false},
        {"flat box lying on the line", {0, 3}, {10, 3}, {{0, 3}, {1, 0}}, false},
        {"flat box across the line", {4, -1}, {4, 1}, {{0, 0}, {1, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EUBox2d b;
        b.setPoints(c.min, c.max);
        EXPECT_EQ(b.crossesLine(c.line), c.expected);
    }
}

} // namespace
