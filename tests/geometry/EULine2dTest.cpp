// Lines: construction through points, the relative determinant, crossings, projection, reflection.
#include "geometry/EULine2d.h"
#include "geometry/EUAffine2d.h"
#include "geometry/EUMatrix2d.h"
#include "geometry/EUResultCodes.h"
#include "tests/support/TestSupport.h"

#include <cmath>

namespace {

// Checks the infinite line type together with the matrix, projection and reflection code around
// it. A line is an origin plus a direction; calls report through a result code or a crossing count
// and write points to output arguments. Targets are preloaded with recognisable values such as (5,
// 5), (7, 7) or (-99, -99), so a call that fails or finds nothing can be shown to have left them
// alone. Larger tests loop over named cases, and the name is traced when a check fails.
TEST(EULine2d, SetThroughPointsUsesMidpointAndUnitDirection) {
    EULine2d line(EUPoint2d(5, 5), EUVector2d(0, 1));
    EXPECT_EQ(line.setThroughPoints(EUPoint2d(2, 2), EUPoint2d(2, 2)), kEUDegenerate);
    EXPECT_EQ(line.origin(), EUPoint2d(5, 5));
    EXPECT_EQ(line.versor(), EUVector2d(0, 1));

    EXPECT_EQ(line.setThroughPoints(EUPoint2d(0, 0), EUPoint2d(6, 8)), kEUSuccess);
    EXPECT_EQ(line.origin(), EUPoint2d(3, 4));
    EXPECT_EQ(line.versor(), EUVector2d(0.6, 0.8));
    EXPECT_EQ(line.versor().length(), 1);

    // The default line is a usable line: the x axis.
    EUPoint2d p;
    EULine2d().pointAt(2, p);
    EXPECT_EQ(p, EUPoint2d(2, 0));
}

TEST(EUMatrix2d, DeterminantIsZeroBelowRelativeThreshold) {
    struct Case {
        const char* name;
        EUMatrix2d m;
        double expected;
    };
    // The zero test is relative to the size of the products. In the cancellation rows the products
    // are about 1 and differ by 1e-16, which gives 0, or by 1e-13, which is kept. The last row has
    // a determinant of only 1e-40 but nothing cancels, so an absolute threshold would wrongly zero
    // it.
    const Case cases[] = {
        {"regular", {2, 1, 1, 3}, 5},
        {"exactly singular", {1, 2, 2, 4}, 0},
        {"both products zero", {0, 1, 0, 1}, 0},
        {"cancellation below 1e-15 relative", {1e8, 1, 1, 1e-8 + 1e-24}, 0},
        {"cancellation above 1e-15 relative", {1e8, 1, 1, 1e-8 + 1e-21}, 1e8 * (1e-8 + 1e-21) - 1},
        {"tiny but well conditioned", {1e-20, 0, 0, 1e-20}, 1e-40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.m.determinant(), c.expected);
    }
}

TEST(EUMatrix2d, SolveLeavesSolutionUntouchedWhenSingular) {
    EUColumn2d solution(7, 7);
    EXPECT_EQ(EUMatrix2d(1, 2, 2, 4).solve(EUColumn2d(1, 1), solution), kEUSingularMatrix);
    EXPECT_EQ(solution, EUColumn2d(7, 7));
    EXPECT_EQ(EUMatrix2d(2, 0, 0, 4).solve(EUColumn2d(2, 2), solution), kEUSuccess);
    EXPECT_EQ(solution, EUColumn2d(1, 0.5));
    // Both unknowns appear in both equations here: x + y = 3 and x - y = 1 give (2, 1).
    EXPECT_EQ(EUMatrix2d(1, 1, 1, -1).solve(EUColumn2d(3, 1), solution), kEUSuccess);
    EXPECT_EQ(solution, EUColumn2d(2, 1));
}

TEST(EULine2d, IntersectReportsCrossingOrNothingForParallels) {
    struct Case {
        const char* name;
        EULine2d a, b;
        int expected;
        EUPoint2d point;
    };
    const double r = std::sqrt(0.5);
    const EUPoint2d untouched(-99, -99);
    // In the last row the directions' cross product is about 4e-16 against products of 1, so the
    // lines count as parallel although they are not exactly so.
    const Case cases[] = {
        {"perpendicular", {{0, 5}, {1, 0}}, {{2, 0}, {0, 1}}, 1, {2, 5}},
        {"diagonals", {{0, 0}, {r, r}}, {{4, 0}, {-r, r}}, 1, {2, 2}},
        {"parallel", {{0, 0}, {1, 0}}, {{0, 1}, {-1, 0}}, 0, untouched},
        {"coincident", {{0, 0}, {1, 0}}, {{5, 0}, {1, 0}}, 0, untouched},
        {"nearly parallel counts as parallel",
         {{0, 0}, {1, 1}},
         {{0, 1}, {1, 1 + 4e-16}},
         0,
         untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the rows expecting 0 also prove that no point was written.
        EUPoint2d out = untouched;
        EXPECT_EQ(EULine2d::intersect(c.a, c.b, out), c.expected);
        EXPECT_NEAR_TOL(out._x, c.point._x, 1e-12);
        EXPECT_NEAR_TOL(out._y, c.point._y, 1e-12);
    }
}

TEST(EULine2d, ProjectionAndSignedDistance) {
    const EULine2d line(EUPoint2d(1, 1), EUVector2d(1, 0));
    EUPoint2d foot;
    euProjectPointOnLine(EUPoint2d(4, 3), line, foot);
    EXPECT_EQ(foot, EUPoint2d(4, 1));
    EUPoint2d p(-2, -5);
    p.projectOnLine(line);
    EXPECT_EQ(p, EUPoint2d(-2, 1));
    // The sign tells the side: positive to the left of the direction. For (0, 3) the offset from
    // the origin is (-1, 2), and its cross product with (1, 0) is 2.
    EXPECT_EQ(euSignedDistancePointToLine(EUPoint2d(0, 3), line), 2);
    EXPECT_EQ(euSignedDistancePointToLine(EUPoint2d(0, -3), line), -4);
    EXPECT_EQ(euDistancePointToLine(EUPoint2d(0, -3), line), 4);
    EXPECT_EQ(line.distanceToPoint(EUPoint2d(0, -3)), 4);
}

TEST(EULine2d, ReflectionAboutLineMirrorsPoints) {
    const double r = std::sqrt(0.5);
    struct Case {
        const char* name;
        double x, y;
        EUPoint2d on, point, mirrored;
    };
    const Case cases[] = {
        {"vertical line x = 3", 0, 1, {3, 0}, {1, 7}, {5, 7}},
        {"horizontal line y = -1", 1, 0, {0, -1}, {4, 2}, {4, -4}},
        {"diagonal through (1, 0)", r, r, {1, 0}, {1, 2}, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EUAffine2d t;
        euReflectionAboutLine(t, c.x, c.y, c.on);
        const EUPoint2d& p = c.point;
        // The transform is applied by hand, which pins its layout: a and c feed x, b and d feed y.
        // For the diagonal row, (1, 2) lies (0, 2) from the point on the line; swapping the
        // coordinates gives (2, 0), hence (3, 0).
        EXPECT_NEAR_TOL(t.a * p._x + t.c * p._y + t.tx, c.mirrored._x, 1e-12);
        EXPECT_NEAR_TOL(t.b * p._x + t.d * p._y + t.ty, c.mirrored._y, 1e-12);
    }
}

} // namespace
