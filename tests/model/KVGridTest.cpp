// Grid geometry: nearest nodes, ties, radial angles, covering index ranges and points beyond
// the index range.
#include "model/settings/KVRadialGrid.h"
#include "model/settings/KVRectangularGrid.h"

#include "tests/support/TestSupport.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The indices start at -99, a value that no case here expects, so a test can tell whether
// snapToNode wrote to them.
struct Snap {
    bool found = false;
    int i = -99, j = -99;
    EUPoint2d node;
};

Snap snap(const KVGrid& grid, EUPoint2d point) {
    Snap s;
    s.found = grid.snapToNode(point, &s.i, &s.j, &s.node);
    return s;
}

} // namespace

TEST(KVGrid, RectangularNearestNodesAndTheTie) {
    const KVRectangularGrid grid(25, 25);
    // (37, -12) lies at 1.48, -0.48 in cells, so the candidates start at the floor (1, -1). The
    // node (25, 0) wins at a distance of about 16.97 against 17.69 for (25, -25). In a tie a later
    // node must be strictly nearer to replace the earlier one.
    const struct {
        const char* what;
        EUPoint2d point;
        int i, j;
        EUPoint2d node;
    } cases[] = {
        {"(1, -1), (2, -1), (1, 0), (2, 0) visited", {37, -12}, 1, 0, {25, 0}},
        {"a tie keeps the earlier node", {12.5, 0}, 0, 0, {0, 0}},
        {"a tie of all four keeps (i, j)", {12.5, 12.5}, 0, 0, {0, 0}},
        {"negative side", {-26, -49}, -1, -2, {-25, -50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Snap s = snap(grid, c.point);
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.i, c.i);
        EXPECT_EQ(s.j, c.j);
        EXPECT_EQ(s.node, c.node);
    }
    double u = 0, v = 0;
    // Either output may be null when the caller wants just one coordinate.
    grid.pointToNode({37, -12}, &u, nullptr);
    grid.pointToNode({37, -12}, nullptr, &v);
    EXPECT_DOUBLE_EQ(u, 1.48);
    EXPECT_DOUBLE_EQ(v, -0.48);
}

TEST(KVGrid, RadialNodesAndAngles) {
    const KVRadialGrid grid(25, 24);
    double u = 0, v = 0;
    // 30 / 25 = 1.2 rings, and a quarter turn is 24 / 4 = 6 rays.
    grid.pointToNode({0, 30}, &u, &v);
    EXPECT_DOUBLE_EQ(u, 1.2);
    EXPECT_DOUBLE_EQ(v, 6.0);
    const Snap s = snap(grid, {0, 30});
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.i, 1);
    EXPECT_EQ(s.j, 6);
    // The node is worked out from an angle, so x may be off zero by rounding. Hence a tolerance
    // instead of equality.
    EXPECT_NEAR_TOL(s.node._x, 0.0, 1e-12);
    EXPECT_NEAR_TOL(s.node._y, 25.0, 1e-12);

    // The angle turns from +x towards +y, one quadrant rule at a time.
    const struct {
        EUPoint2d point;
        double phi;
    } angles[] = {
        {{10, 0}, 0.0},
        {{10, 10}, std::numbers::pi / 4},
        {{-10, 10}, 3 * std::numbers::pi / 4},
        {{-10, -10}, 5 * std::numbers::pi / 4},
        {{10, -10}, 7 * std::numbers::pi / 4},
        {{0, -10}, 3 * std::numbers::pi / 2},
    };
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a.point._x << ", " << a.point._y);
        grid.pointToNode(a.point, nullptr, &v);
        // The angle is expressed in rays: 3 * pi / 4 is 3/8 of a turn, so v is 9.
        EXPECT_NEAR_TOL(v, a.phi / (2 * std::numbers::pi) * 24, 1e-12);
    }
}

TEST(KVGrid, RadialOriginHasRayZero) {
    const KVRadialGrid grid(25, 24);
    // Starting at -1 shows that both outputs are really written with 0.
    double u = -1, v = -1;
    grid.pointToNode({0, 0}, &u, &v);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.0);
    const Snap s = snap(grid, {0, 0});
    ASSERT_TRUE(s.found);
    // On ring 0 the rays meet in one point, so the ray index has no geometric meaning there and 0
    // is the agreed value.
    EXPECT_EQ(s.i, 0);
    EXPECT_EQ(s.j, 0);
    EXPECT_EQ(s.node, EUPoint2d(0, 0));
}

TEST(KVGrid, NodeRanges) {
    int iMin = 0, iMax = 0, jMin = 0, jMax = 0;
    ASSERT_TRUE(KVRectangularGrid(25, 25).nodeRange({0, 0}, {100, 60}, iMin, iMax, jMin, jMax));
    EXPECT_EQ(iMin, 0);
    EXPECT_EQ(iMax, 5);
    EXPECT_EQ(jMin, 0);
    EXPECT_EQ(jMax, 3);
    // The lower bound is the floor and the upper one the floor plus one, so the range encloses the
    // area on the negative side too: -30 / 25 = -1.2 gives -2, and 10 / 25 = 0.4 gives 1.
    ASSERT_TRUE(KVRectangularGrid(25, 10).nodeRange({-30, -5}, {10, 4}, iMin, iMax, jMin, jMax));
    EXPECT_EQ(iMin, -2);
    EXPECT_EQ(iMax, 1);
    EXPECT_EQ(jMin, -1);
    EXPECT_EQ(jMax, 1);

    // The farthest corner combination (50, 80) lies at ring 3.77.
    ASSERT_TRUE(KVRadialGrid(25, 24).nodeRange({-50, -20}, {30, 80}, iMin, iMax, jMin, jMax));
    // The area contains the origin, so the range starts at ring 0, and the rays cover the full
    // turn.
    EXPECT_EQ(iMin, 0);
    EXPECT_EQ(iMax, 4);
    EXPECT_EQ(jMin, 0);
    EXPECT_EQ(jMax, 24);
}

TEST(KVGrid, PointsBeyondTheIndexRangeGiveNothing) {
    const KVRectangularGrid rectangular(25, 25);
    const KVRadialGrid radial(25, 24);
    const KVRectangularGrid tiny(1e-6, 1e-6);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        // A reference lets both grid types share the table. The grids are declared above it and so
        // outlive it.
        const KVGrid& grid;
        EUPoint2d point;
    } cases[] = {
        {"huge x", rectangular, {1e30, 0}},
        {"index one below the int limit", rectangular, {25.0 * 2147483647.0, 0}},
        {"huge negative y", rectangular, {0, -1e12}},
        {"NaN", rectangular, {nan, 0}},
        {"infinite", rectangular, {0, inf}},
        {"tiny step on a page", tiny, {14400, 0}},
        {"radial far away", radial, {1e300, 1e300}},
        {"radial NaN", radial, {nan, nan}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Snap s = snap(c.grid, c.point);
        EXPECT_FALSE(s.found);
        EXPECT_EQ(s.i, -99) << "outputs untouched";
        int iMin = 7, iMax = 7, jMin = 7, jMax = 7;
        EXPECT_FALSE(c.grid.nodeRange(c.point, c.point, iMin, iMax, jMin, jMax));
        EXPECT_EQ(iMin + iMax + jMin + jMax, 28);
    }
    EXPECT_TRUE(snap(rectangular, {25.0 * 2147483645.0, 0}).found) << "the last index that fits";
}
