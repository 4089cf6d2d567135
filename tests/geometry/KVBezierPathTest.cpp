// KVBezierPath: element store, building operations, shapes, arcs and queries.
#include "geometry/KVBezierPath.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/PlatformPath.h"
#include "tests/geometry/PathFixtures.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using pf::Point;

// The tolerance applies to each axis on its own, so a point may be off by it in x and in y at once
// and still pass. Use this where trigonometry or rounding takes part; results that must match bit
// for bit are compared with EXPECT_EQ instead.
void expectPointNear(Point actual, Point expected, double tolerance) {
    EXPECT_NEAR_TOL(actual.x, expected.x, tolerance);
    EXPECT_NEAR_TOL(actual.y, expected.y, tolerance);
}

// Reading index 0 of an empty path answers with a close rather than an error. A caller therefore
// can't tell a real close from a read past the end by the type alone and has to compare the index
// with elementCount().
TEST(KVBezierPath, NewPathIsEmptyAndReadsAsCloseOutOfRange) {
    const KVBezierPath path;
    EXPECT_EQ(path.elementCount(), 0);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(path.isClosed());
    EXPECT_FALSE(path.containsPoint({0, 0}));
    EXPECT_EQ(path.windingRule(), KVNonZeroWindingRule);
    EXPECT_EQ(path.elementAtIndex(0), KVClosePathElement);
}

TEST(KVBezierPath, ElementAccessCopiesOnlyUsedPoints) {
    KVBezierPath path = fromString("M 1 2 C 3 4 5 6 7 8 Z");
    // No coordinate in the path is negative, so a slot that still holds the sentinel was not
    // written.
    const Point sentinel{-1, -1};

    Point points[3] = {sentinel, sentinel, sentinel};
    EXPECT_EQ(path.elementAtIndex(0, points), KVMoveToElement);
    EXPECT_EQ(points[0], Point(1, 2));
    // A move owns one point. Filling all three slots would overwrite whatever the caller keeps
    // behind the first.
    EXPECT_EQ(points[1], sentinel);

    EXPECT_EQ(path.elementAtIndex(1, points), KVCurveToElement);
    EXPECT_EQ(points[0], Point(3, 4));
    EXPECT_EQ(points[1], Point(5, 6));
    EXPECT_EQ(points[2], Point(7, 8));

    // The earlier array was filled by the curve, so a fresh one is needed to show that a close and
    // the two reads outside 0..2 write nothing.
    Point untouched[3] = {sentinel, sentinel, sentinel};
    EXPECT_EQ(path.elementAtIndex(2, untouched), KVClosePathElement);
    EXPECT_EQ(path.elementAtIndex(-1, untouched), KVClosePathElement);
    EXPECT_EQ(path.elementAtIndex(3, untouched), KVClosePathElement);
    EXPECT_EQ(untouched[0], sentinel);

    // Writing: out of range does nothing; a move takes one point, a curve three.
    const Point replacement[3] = {{10, 11}, {12, 13}, {14, 15}};
    const KVBezierPath before = path;
    // The path has three elements, so 3 is the first index past the end and -1 the last one before
    // the start.
    path.setAssociatedPoints(replacement, 3);
    path.setAssociatedPoints(replacement, -1);
    EXPECT_EQ(path, before);
    path.setAssociatedPoints(replacement, 0);
    path.setAssociatedPoints(replacement, 1);
    EXPECT_EQ(path.elements()[0].points[0], Point(10, 11));
    // The replacement offers (12, 13) for this slot, but a move takes just (10, 11) and its spare
    // points keep their default value.
    EXPECT_EQ(path.elements()[0].points[1], Point());
    EXPECT_EQ(path.elements()[1].points[2], Point(14, 15));
}

TEST(KVBezierPath, MoveToMergesWithTrailingMove) {
    KVBezierPath path;
    path.moveToPoint({1, 1});
    path.moveToPoint({2, 2});
    // The second move replaces the first instead of following it, so no subpath consisting of a
    // lone point is left behind.
    ASSERT_EQ(path.elementCount(), 1);
    EXPECT_EQ(path.elements()[0].points[0], Point(2, 2));

    // Appending a path that starts with a move onto one that ends with a move merges them too.
    KVBezierPath other;
    other.moveToPoint({5, 5});
    other.lineToPoint({6, 6});
    path.appendBezierPath(other);
    // One element plus two would be three; the trailing move at (2, 2) gives way to the appended
    // one at (5, 5), which leaves a move and a line.
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_EQ(path.elements()[0].points[0], Point(5, 5));

    // A path appended to itself doubles its elements.
    path.appendBezierPath(path);
    // This path ends with a line, so its own leading move does not merge: 2 + 2 = 4. Source and
    // target are the same object here, so the append has to cope with its source growing while it
    // is read.
    EXPECT_EQ(path.elementCount(), 4);
}

TEST(KVBezierPath, PlatformPathConversionKeepsConsecutiveMoves) {
    pf::PlatformPath platform;
    platform.moveTo({1, 1});
    platform.moveTo({2, 2});
    platform.lineTo({3, 3});
    platform.setWindingRule(pf::WindingRule::EvenOdd);

    // The constructor takes the elements over one for one, so the repeated move stays and the
    // count is three. Code that relies on matching indices between the two path types needs this
    // form, not the walk below.
    const KVBezierPath kept(platform);
    ASSERT_EQ(kept.elementCount(), 3);
    EXPECT_EQ(kept.elements()[0].type, KVMoveToElement);
    EXPECT_EQ(kept.elements()[1].type, KVMoveToElement);
    EXPECT_EQ(kept.windingRule(), KVEvenOddWindingRule);

    // Walking the platform path through the building operations merges them.
    const KVBezierPath walked = KVBezierPath::bezierPathWithCGPath(platform);
    ASSERT_EQ(walked.elementCount(), 2);
    // Of the two moves the later one wins, as with direct calls to moveToPoint.
    EXPECT_EQ(walked.elements()[0].points[0], Point(2, 2));

    // And back: every element and the rule survive.
    const pf::PlatformPath back = kept.nsbezierPath();
    ASSERT_EQ(back.elementCount(), 3);
    EXPECT_EQ(back.elementAt(1).type, pf::PathElementType::MoveTo);
    EXPECT_EQ(back.windingRule(), pf::WindingRule::EvenOdd);
    // The round trip ends in an equal path, which would fail if either direction merged the moves
    // or dropped the even-odd rule.
    EXPECT_EQ(KVBezierPath(back), kept);
}

// A path read from a damaged file may draw before any move; the platform path refuses that, so
// the conversion starts such a subpath at the origin instead of failing.
TEST(KVBezierPath, PlatformPathOfAPathWithoutLeadingMove) {
    // Three subpaths lack a usable move: a bare close, the lines after it, and the curve after the
    // second close. All of them are drawn from the origin.
    const KVBezierPath path = fromString("Z L 10 0 L 10 10 Z C 1 2 3 4 5 6");
    const pf::PlatformPath platform = path.nsbezierPath();
    ASSERT_GE(platform.elementCount(), 1);
    EXPECT_EQ(platform.elementAt(0).type, pf::PathElementType::MoveTo);
    EXPECT_EQ(platform.elementAt(0).points[0], pf::PointD(0, 0));
    // With the origin as its start the middle subpath is the triangle (0, 0), (10, 0), (10, 10).
    // At x = 8 it spans y from 0 to 8, so (8, 2) is inside.
    EXPECT_TRUE(path.containsPoint({8, 2}));
    // The triangle alone sets the width of 10; the curve from the origin to (5, 6) stays within
    // it.
    EXPECT_NEAR_TOL(path.bounds().size.width, 10, 1e-6);
}

TEST(KVBezierPath, AppendPointsStartsWithMoveOnlyOnEmptyPath) {
    const Point points[] = {{0, 0}, {1, 0}, {1, 1}};
    KVBezierPath path;
    // A count of zero must leave the path untouched, without even a move, or the next call would
    // no longer find it empty.
    path.appendBezierPathWithPoints(points, 0);
    EXPECT_TRUE(path.isEmpty());
    path.appendBezierPathWithPoints(points, 3);
    path.appendBezierPathWithPoints(points, 1);
    // Three points on the empty path give a move and two lines; the single point afterwards gives
    // one more line, because the path already has elements. That makes 1 + 2 + 1 = 4.
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(path.elements()[0].type, KVMoveToElement);
    EXPECT_EQ(path.elements()[3].type, KVLineToElement);
    // Coming back to the first point is still a line: equal coordinates do not turn it into a
    // close.
    EXPECT_EQ(path.elements()[3].points[0], Point(0, 0));
}

TEST(KVBezierPath, RectAndOvalElements) {
    const KVBezierPath rect = KVBezierPath::bezierPathWithRect({1, 2, 3, 4});
    // The rectangle is given as origin and size, so {1, 2, 3, 4} reaches x = 1 + 3 = 4 and y = 2 +
    // 4 = 6. The last side is drawn by the close, not by a fourth line.
    EXPECT_EQ(rect.stringPathDescription(), "M 1 2 L 4 2 L 4 6 L 1 6 Z ");

    const KVBezierPath oval = KVBezierPath::bezierPathWithOvalInRect({0, 0, 2, 2});
    ASSERT_EQ(oval.elementCount(), 6);
    EXPECT_EQ(oval.elements()[0].type, KVMoveToElement);
    // The oval starts in the middle of its max y side and goes on to the min x side. The order
    // matters to callers that address its nodes by index.
    EXPECT_EQ(oval.elements()[0].points[0], Point(1, 2));
    const Point ends[] = {{0, 1}, {1, 0}, {2, 1}, {1, 2}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Element 0 is the move, so quarter i is found at i + 1.
        const KVPathElement& element = oval.elements()[static_cast<size_t>(i + 1)];
        EXPECT_EQ(element.type, KVCurveToElement);
        EXPECT_EQ(element.points[2], ends[i]);
    }
    EXPECT_EQ(oval.elements()[5].type, KVClosePathElement);
    // The first quarter's handles sit kappa along the tangents.
    const float k = 0.5522847498f;
    // Centre (1, 1) and radius 1 put the first handle at (1 - k, 2), about (0.448, 2), and the
    // second at (0, 1 + k), about (0, 1.552).
    expectPointNear(oval.elements()[1].points[0], {1 - k, 2}, 1e-6);
    expectPointNear(oval.elements()[1].points[1], {0, 1 + k}, 1e-6);
}

// Angles are in degrees. The two last fields give the expected split of the sweep: as many full
// quarters as fit, then one curve for the rest.
struct ArcCase {
    const char* name;
    float start;
    float end;
    bool clockwise;
    int quarters;    // whole quarter curves
    bool shortPiece; // one shorter last curve
};

TEST(KVBezierPath, ArcQuartersAndLastPiece) {
    // The end angle is shifted by a full turn when it lies on the wrong side of the start. From 90
    // to 0 counter-clockwise the end counts as 360, a sweep of 270 degrees or three quarters; from
    // 0 to 90 clockwise it counts as -270, again three. Equal angles are not shifted, so they give
    // no curve rather than a full circle.
    const ArcCase cases[] = {
        {"0 to 90", 0, 90, false, 1, false},
        {"0 to 100", 0, 100, false, 1, true},
        {"90 to 0 counter-clockwise runs to 360", 90, 0, false, 3, false},
        {"90 to 180", 90, 180, false, 1, false},
        {"180 to 270", 180, 270, false, 1, false},
        {"270 to 360", 270, 360, false, 1, false},
        {"0 to 360", 0, 360, false, 4, false},
        {"0 to 45", 0, 45, false, 0, true},
        {"90 to 0 clockwise", 90, 0, true, 1, false},
        {"0 to 90 clockwise runs to -270", 0, 90, true, 3, false},
        {"360 to 270 clockwise", 360, 270, true, 1, false},
        {"equal angles", 30, 30, false, 0, false},
    };
    // The centre lies off the origin with different x and y, so forgetting to add it or swapping
    // its axes shows up.
    const Point center{5, -3};
    const float radius = 10;
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        KVBezierPath path;
        path.appendBezierPathWithArcWithCenter(center, radius, c.start, c.end, c.clockwise);
        // The 1 is the leading move. From 0 to 100 there is one quarter and a piece of 10 degrees,
        // so three elements; equal angles leave the move alone.
        ASSERT_EQ(path.elementCount(), 1 + c.quarters + (c.shortPiece ? 1 : 0));
        EXPECT_EQ(path.elements()[0].type, KVMoveToElement);
        EXPECT_EQ(countOf(path, KVCurveToElement), path.elementCount() - 1);

        const double pi = 3.141592653589793;
        const Point start = path.elements()[0].points[0];
        expectPointNear(start,
                        {center.x + radius * float(std::cos(c.start * pi / 180)),
                         center.y + radius * float(std::sin(c.start * pi / 180))},
                        1e-5);
        // The unshifted end angle can be used here, since a full turn changes neither sine nor
        // cosine. With equal angles the last element is the move itself, and its end is the start
        // point.
        const Point end = path.elements().back().endPoint();
        expectPointNear(end,
                        {center.x + radius * float(std::cos(c.end * pi / 180)),
                         center.y + radius * float(std::sin(c.end * pi / 180))},
                        1e-5);
        // Every curve stays on the circle at its middle (cubic approximation error < 0.03%).
        Point previous = start;
        for (size_t i = 1; i < path.elements().size(); ++i) {
            const KVPathElement& e = path.elements()[i];
            // A cubic at t = 1/2 weighs its four points 1, 3, 3, 1 over 8. The element stores just
            // three of them; the first is the end of the element before, which is why it is
            // carried along in the loop.
            const double mx =
                (previous.x + 3.0 * e.points[0].x + 3.0 * e.points[1].x + e.points[2].x) / 8.0;
            const double my =
                (previous.y + 3.0 * e.points[0].y + 3.0 * e.points[1].y + e.points[2].y) / 8.0;
            EXPECT_NEAR_TOL(std::hypot(mx - center.x, my - center.y), radius, radius * 3e-4);
            previous = e.points[2];
        }
    }
}

// The angles are floats but their sines and cosines are taken in double: on a large radius the
// float functions land on other floats.
TEST(KVBezierPath, ArcTrigonometryRunsInDouble) {
    const double pi = 3.141592653589793;
    const double r = 1e7;
    // The angle is rounded to float first and only then widened, as the comparison below is exact.
    // Using the full double angle here would give another result: the float nearest pi/2 is too
    // large by about 4.4e-8.
    const double quarter = static_cast<float>(90 * pi / 180);
    const double eighth = static_cast<float>(45 * pi / 180);

    KVBezierPath path;
    path.appendBezierPathWithArcWithCenter({0, 0}, float(r), 90, 180);
    // That small excess, times a radius of 1e7, puts the start at x of about -0.44 instead of 0.
    // No tolerance is allowed, so the order of rounding and multiplying has to stay the same too.
    EXPECT_EQ(path.elements()[0].points[0].x, static_cast<float>(r * std::cos(quarter)));

    KVBezierPath shortPiece;
    shortPiece.appendBezierPathWithArcWithCenter({0, 0}, float(r), 0, 45);
    // Near 7.07e6 neighbouring floats are 0.5 apart, so an error in the last bit of the sine or
    // cosine would move the end by half a unit.
    EXPECT_EQ(
        shortPiece.elements().back().endPoint(),
        Point(static_cast<float>(r * std::cos(eighth)), static_cast<float>(r * std::sin(eighth))));
}

TEST(KVBezierPath, ArcJoinsCurrentPointOnlyWhenItDiffers) {
    KVBezierPath path;
    path.moveToPoint({10, 0});
    path.appendBezierPathWithArcWithCenter({0, 0}, 10, 0, 90);
    EXPECT_EQ(path.stringPathDescription().substr(0, 7), "M 10 0 ");
    // The arc begins exactly at the current point (10, 0), so no line is put between: one move,
    // one curve.
    EXPECT_EQ(path.elementCount(), 2);

    path.appendBezierPathWithArcWithCenter({0, 0}, 5, 0, 90);
    // The first arc ended at (0, 10) and the next starts at (5, 0), so a line bridges the gap
    // before the new curve.
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(path.elements()[2].type, KVLineToElement);
    EXPECT_EQ(path.elements()[2].points[0], Point(5, 0));
}

TEST(KVBezierPath, ArcWithUnusableAnglesAppendsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The last two pairs hold finite numbers, so a test for NaN and infinity alone would not be
    // enough to reject them.
    const float angles[][2] = {{nan, 0}, {0, nan}, {inf, 0}, {0, -inf}, {1e30f, 0}, {0, 3e7f}};
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a[0] << " to " << a[1]);
        KVBezierPath path;
        path.appendBezierPathWithArcWithCenter({0, 0}, 1, a[0], a[1]);
        // Both directions go into the same path, so its emptiness covers the two calls, including
        // the leading move an arc would otherwise add.
        path.appendBezierPathWithArcWithCenter({0, 0}, 1, a[0], a[1], true);
        EXPECT_TRUE(path.isEmpty());
    }
}

TEST(KVBezierPath, ArcFromPointRoundsTheCorner) {
    KVBezierPath path;
    path.moveToPoint({0, 0});
    path.appendBezierPathWithArcFromPoint({10, 0}, {10, 10}, 2);
    // In a right angle the arc touches each side one radius from the corner: at (8, 0) and (10,
    // 2), around the centre (8, 2). The line leads from the current point to the first of these,
    // and the quarter needs one curve.
    ASSERT_EQ(path.elementCount(), 3);
    EXPECT_EQ(path.elements()[1].type, KVLineToElement);
    expectPointNear(path.elements()[1].points[0], {8, 0}, 1e-5);
    EXPECT_EQ(path.elements()[2].type, KVCurveToElement);
    expectPointNear(path.elements()[2].points[2], {10, 2}, 1e-5);

    // Turning the other way runs the arc clockwise.
    KVBezierPath right;
    right.moveToPoint({0, 0});
    right.appendBezierPathWithArcFromPoint({10, 0}, {10, -10}, 2);
    // This is the same corner mirrored in y, with the centre at (8, -2). An arc with the wrong
    // direction would take the long way round and need more than one curve.
    ASSERT_EQ(right.elementCount(), 3);
    expectPointNear(right.elements()[1].points[0], {8, 0}, 1e-5);
    expectPointNear(right.elements()[2].points[2], {10, -2}, 1e-5);
}

TEST(KVBezierPath, ArcFromPointDegenerateCornersBecomeOneLine) {
    struct Case {
        const char* name;
        Point current;
        Point corner;
        Point toward;
    };
    // In the first two cases one side has no length and thus no direction. In the straight ones
    // there is no corner to round. Turning back, the touching points run away: for (5, 0.01) the
    // sides enclose 0.002 radians, and radius 3 would put them about 3 / 0.001 = 3000 units from
    // the corner.
    const Case cases[] = {
        {"current point on the corner", {10, 0}, {10, 0}, {10, 10}},
        {"second point on the corner", {0, 0}, {10, 0}, {10, 0}},
        {"straight through the corner", {0, 0}, {10, 0}, {20, 0}},
        {"nearly straight", {0, 0}, {10, 0}, {20, 0.1f}},
        {"turning straight back", {0, 0}, {10, 0}, {5, 0}},
        {"turning nearly straight back", {0, 0}, {10, 0}, {5, 0.01f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVBezierPath path;
        path.moveToPoint(c.current);
        path.appendBezierPathWithArcFromPoint(c.corner, c.toward, 3);
        ASSERT_EQ(path.elementCount(), 2);
        EXPECT_EQ(path.elements()[1].type, KVLineToElement);
        // The line goes to the corner itself, not to the second point, so the caller can carry on
        // from there as if the radius were zero.
        EXPECT_EQ(path.elements()[1].points[0], c.corner);
        // Normalising a side of zero length would divide by zero, and the resulting NaN would
        // spoil later queries on the whole path.
        EXPECT_FALSE(path.isNan());
    }
}

TEST(KVBezierPath, ArcFromPointNeedsACurrentPoint) {
    KVBezierPath path;
    EXPECT_THROW(path.appendBezierPathWithArcFromPoint({1, 1}, {2, 2}, 1), pw::NoCurrentPointError);
    EXPECT_THROW(KVBezierPath::bezierPathWithArcFromPoint({1, 1}, {2, 2}, 1),
                 pw::NoCurrentPointError);
    // The exception comes before any change, so a caller that catches it still has its path as it
    // was.
    EXPECT_TRUE(path.isEmpty());
}

TEST(KVBezierPath, RoundedRectMasksAndRadiusClamp) {
    // With mask 0 no corner is rounded, and the radius of 5 has no effect on the result.
    const KVBezierPath square = [] {
        KVBezierPath p;
        p.appendBezierPathWithRoundedRect({10, 20, 100, 40}, 5, 0);
        return p;
    }();
    EXPECT_EQ(square.stringPathDescription(), "M 10 20 L 110 20 L 110 60 L 10 60 Z ");

    // Mask 15: four corners, each a line from the previous one and one quarter.
    const KVBezierPath rounded = KVBezierPath::bezierPathWithRoundedRect({0, 0, 100, 50}, 10);
    EXPECT_EQ(rounded.stringPathDescription(),
              KVBezierPath::bezierPathWithRoundedRect({0, 0, 100, 50}, 10).stringPathDescription());
    // One move, four quarters, three lines and the close make nine. The first corner is reached by
    // the move and the last side is drawn by the close, so there are three lines, not four.
    ASSERT_EQ(rounded.elementCount(), 9);
    EXPECT_EQ(countOf(rounded, KVCurveToElement), 4);
    EXPECT_EQ(countOf(rounded, KVLineToElement), 3);
    expectPointNear(rounded.elements()[0].points[0], {0, 10}, 1e-5);
    EXPECT_EQ(rounded.elements().back().type, KVClosePathElement);

    // A radius over half the shorter side is limited to it: a stadium of radius 20.
    const KVBezierPath stadium = KVBezierPath::bezierPathWithRoundedRect({0, 0, 100, 40}, 50);
    // Half the shorter side is 40 / 2 = 20. Two quarters of that radius use up a short side
    // completely, so just the curves are counted here, not the lines.
    EXPECT_EQ(countOf(stadium, KVCurveToElement), 4);
    const pf::Rect bounds = stadium.bounds();
    EXPECT_NEAR_TOL(bounds.origin.x, 0, 1e-4);
    EXPECT_NEAR_TOL(bounds.origin.y, 0, 1e-4);
    EXPECT_NEAR_TOL(bounds.size.width, 100, 1e-4);
    EXPECT_NEAR_TOL(bounds.size.height, 40, 1e-4);
    expectPointNear(stadium.elements()[0].points[0], {0, 20}, 1e-5);
    expectPointNear(stadium.elements()[1].endPoint(), {20, 0}, 1e-5);
    EXPECT_TRUE(stadium.containsPoint({50, 20}));
    // The corner's centre is (20, 20), and (1, 1) lies about 26.9 from it, beyond the radius of
    // 20.
    EXPECT_FALSE(stadium.containsPoint({1, 1}));

    // One corner: bit 4 rounds max x, max y only.
    KVBezierPath one;
    one.appendBezierPathWithRoundedRect({0, 0, 10, 10}, 2, 4);
    EXPECT_EQ(countOf(one, KVCurveToElement), 1);
    // The rounded corner has its centre at (8, 8); (9.9, 9.9) is about 2.7 away and so outside
    // radius 2. The point checked next sits just as close to a corner that stayed square.
    EXPECT_FALSE(one.containsPoint({9.9f, 9.9f}));
    EXPECT_TRUE(one.containsPoint({9.9f, 0.1f}));
}

TEST(KVBezierPath, CurrentPoint) {
    struct Case {
        const char* path;
        Point expected;
    };
    // A close takes the current point back to where its subpath began, not to the last point
    // drawn. A second close stays there, a later move sets a new start, and a path that never
    // moved counts from the origin.
    const Case cases[] = {
        {"M 1 2", {1, 2}},
        {"M 1 2 L 3 4", {3, 4}},
        {"M 1 2 C 3 4 5 6 7 8", {7, 8}},
        {"M 0 0 L 5 0 Z", {0, 0}},
        {"Z", {0, 0}},
        {"M 3 3 L 4 4 Z Z", {3, 3}},
        {"M 1 1 L 2 2 Z M 7 7 L 8 8 Z", {7, 7}},
        {"L 5 5 Z", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fromString(c.path).currentPoint(), c.expected);
    }
    // The message is compared as well as the type, which EXPECT_THROW can't do; FAIL covers the
    // case where nothing is thrown.
    try {
        KVBezierPath().currentPoint();
        FAIL() << "an empty path has no current point";
    } catch (const pw::NoCurrentPointError& error) {
        EXPECT_STREQ(error.what(), "No current Point in NSBezierPath");
    }
}

TEST(KVBezierPath, IsClosedAndIsNan) {
    // The close belongs to the first subpath while the last one is open, so a close anywhere is
    // enough for the path to count as closed.
    EXPECT_TRUE(fromString("M 0 0 L 1 0 L 1 1 Z M 5 5 L 6 6").isClosed());
    EXPECT_TRUE(fromString("Z").isClosed());
    EXPECT_FALSE(fromString("M 0 0 L 1 0 L 1 1").isClosed());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    KVBezierPath path = fromString("M 0 0 L 10 0 L 0 10 Z");
    EXPECT_FALSE(path.isNan());
    // This point is inside before the NaN comes in, which gives the opposite answer at the end its
    // meaning.
    EXPECT_TRUE(path.containsPoint({1, 1}));
    // A NaN in a spare point or a close is not looked at; in a used point it is.
    KVPathElement close{KVClosePathElement, {Point(nan, nan), Point(), Point()}};
    path.appendElement(close);
    EXPECT_FALSE(path.isNan());
    const Point used[1] = {{nan, 0}};
    // Index 1 is the line to (10, 0), whose single point is in use. One NaN there makes the whole
    // path contain nothing.
    path.setAssociatedPoints(used, 1);
    EXPECT_TRUE(path.isNan());
    EXPECT_FALSE(path.containsPoint({1, 1}));
}

TEST(KVBezierPath, ContainsPointClosesTheLastSubpathAndFollowsTheRule) {
    // Filling adds the side from (0, 10) back to (0, 0). Inside the triangle x + y stays below 10,
    // which holds for (2, 2) but not for (8, 8).
    const KVBezierPath open = fromString("M 0 0 L 10 0 L 0 10");
    EXPECT_TRUE(open.containsPoint({2, 2}));
    EXPECT_FALSE(open.containsPoint({8, 8}));

    // Two nested squares run the same way: the hole exists only under even-odd.
    KVBezierPath nested = fromString("M 0 0 L 10 0 L 10 10 L 0 10 Z M 3 3 L 7 3 L 7 7 L 3 7 Z");
    // The centre is wound round twice. Non-zero counts 2 as inside, even-odd counts it as outside;
    // (1, 1) is wound round once and is inside under both.
    EXPECT_TRUE(nested.containsPoint({5, 5}));
    nested.setWindingRule(KVEvenOddWindingRule);
    EXPECT_FALSE(nested.containsPoint({5, 5}));
    EXPECT_TRUE(nested.containsPoint({1, 1}));
    nested.setWindingRule(static_cast<KVWindingRule>(7)); // any rule but 0 is even-odd
    EXPECT_FALSE(nested.containsPoint({5, 5}));
}

TEST(KVBezierPath, BoundsAreTheCurveExtentNotTheControlBox) {
    const pf::Rect bounds = fromString("M 0 0 C 0 10 10 10 10 0").bounds();
    EXPECT_NEAR_TOL(bounds.origin.x, 0, 1e-6);
    EXPECT_NEAR_TOL(bounds.origin.y, 0, 1e-6);
    EXPECT_NEAR_TOL(bounds.size.width, 10, 1e-5);
    // The height along the curve is 30t(1 - t), at most 7.5 at t = 1/2. The box of the control
    // points would give 10.
    EXPECT_NEAR_TOL(bounds.size.height, 7.5, 1e-5);
    EXPECT_EQ(KVBezierPath().bounds(), pf::ZeroRect);
}

TEST(KVBezierPath, CachedPathFollowsEveryChange) {
    KVBezierPath path = KVBezierPath::bezierPathWithRect({0, 0, 10, 10});
    EXPECT_TRUE(path.containsPoint({5, 5})); // builds the cache
    const KVBezierPath copy = path;          // shares it

    path.transformUsingAffineTransform(pf::AffineTransform::translation(100, 0));
    // The order of changes and queries matters in this test: each query may leave a cached path
    // behind, and the next change must not be answered from it.
    EXPECT_FALSE(path.containsPoint({5, 5}));
    EXPECT_TRUE(path.containsPoint({105, 5}));
    // The copy shared the cache when the path was moved, so the path has to let go of it rather
    // than alter it in place.
    EXPECT_TRUE(copy.containsPoint({5, 5}));

    const Point moved[1] = {{50, 0}};
    path.setAssociatedPoints(moved, 0);
    // The square now starts at x = 100, and its first corner is pulled to 50, which becomes the
    // new left edge.
    EXPECT_NEAR_TOL(path.bounds().origin.x, 50, 1e-6);
    path.lineToPoint({0, -20});
    EXPECT_NEAR_TOL(path.bounds().origin.y, -20, 1e-6);
    path.removeAllPoints();
    EXPECT_EQ(path.bounds(), pf::ZeroRect);
    EXPECT_FALSE(path.containsPoint({5, 5}));
}

TEST(KVBezierPath, TransformMapsUsedPointsOnly) {
    KVBezierPath path;
    // A value unlike any mapped result marks the unused slots. If the transform touched them they
    // would become (28, 38).
    const Point spare{9, 9};
    path.appendElement({KVMoveToElement, {Point(1, 1), spare, spare}});
    path.appendElement({KVLineToElement, {Point(2, 1), spare, spare}});
    path.appendElement({KVCurveToElement, {Point(3, 1), Point(4, 1), Point(5, 1)}});
    path.appendElement({KVClosePathElement, {spare, spare, spare}});

    pf::AffineTransform transform = pf::AffineTransform::translation(10, 20);
    // The scale is applied to a point before the translation, although it is added later: (1, 1)
    // becomes (2, 2), then (12, 22). The other order would give (22, 42).
    transform.scale(2);
    path.transformUsingAffineTransform(transform);

    const auto e = path.elements();
    EXPECT_EQ(e[0].points[0], Point(12, 22));
    EXPECT_EQ(e[0].points[1], spare);
    EXPECT_EQ(e[0].points[2], spare);
    EXPECT_EQ(e[1].points[0], Point(14, 22));
    EXPECT_EQ(e[1].points[1], spare);
    EXPECT_EQ(e[2].points[0], Point(16, 22));
    EXPECT_EQ(e[2].points[2], Point(20, 22));
    EXPECT_EQ(e[3].points[0], spare);
    EXPECT_EQ(e[3].points[2], spare);
}

TEST(KVBezierPath, CopiesAreIndependent) {
    KVBezierPath path = fromString("M 0 0 L 1 1");
    path.setWindingRule(KVEvenOddWindingRule);
    KVBezierPath copy = path;
    EXPECT_EQ(copy, path);
    // The copy is changed in two ways, by growing and by overwriting a point in place, since
    // shared storage could leak either one back into the source.
    copy.lineToPoint({2, 2});
    const Point moved[1] = {{5, 5}};
    copy.setAssociatedPoints(moved, 0);
    EXPECT_EQ(path.elementCount(), 2);
    EXPECT_EQ(path.elements()[0].points[0], Point(0, 0));
    EXPECT_EQ(copy.windingRule(), KVEvenOddWindingRule);
}

TEST(KVBezierPath, ReversingRunsSubpathsBackwards) {
    const KVBezierPath reversed = fromString("M 0 0 L 1 0 L 1 1").bezierPathByReversingPath();
    EXPECT_EQ(reversed.stringPathDescription(), "M 1 1 L 1 0 L 0 0 ");
    const KVBezierPath curve = fromString("M 0 0 C 1 2 3 4 5 6").bezierPathByReversingPath();
    // The old end becomes the move, and the two handles swap places. Kept in their old order they
    // would give a curve of another shape.
    EXPECT_EQ(curve.stringPathDescription(), "M 5 6 C 3 4 1 2 0 0 ");
}

TEST(KVBezierPath, Description) {
    // For a curve this text puts the end point first and the handles after it, unlike
    // stringPathDescription, which follows the stored order. The leading line break and the space
    // before each later one belong to the format, so an empty path still yields one line break.
    EXPECT_EQ(fromString("M 1 2 L 3.5 4 C 1 2 3 4 5 6 Z").description(),
              "\n0: MoveTo (1,2), \n1: LineTo (3.5,4), \n2: Curve To (5,6),(1,2),(3,4), \n"
              "3: Close \n");
    EXPECT_EQ(KVBezierPath().description(), "\n");
}

} // namespace
