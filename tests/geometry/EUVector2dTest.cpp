// Points and vectors: tolerance record, value initialisation, normalisation, angles, rotation.
#include "geometry/EUVector2d.h"
#include "geometry/EUResultCodes.h"
#include "geometry/EUTolerance.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <numbers>

namespace {

// Checks the point and vector basics that other geometry builds on: the shared tolerance values,
// arithmetic, coincidence, unit directions, angles and rotation. Vector calls that can fail return
// a result code and must leave their target unchanged. Simple arithmetic is compared exactly,
// while results involving trigonometry get a tolerance of 1e-15.
constexpr double pi = std::numbers::pi;

TEST(EUTolerance, SharedRecordRunsWithEpsilonOfOneThousandth) {
    EXPECT_EQ(EUTolerance::epsilon(), 0.001);
    EXPECT_EQ(EUTolerance::angleEpsilon(), 1e-11);
    const EUTolerance& shared = EUTolerance::shared();
    EXPECT_EQ(shared.field(2), 5e-5);
    EXPECT_EQ(shared.field(3), pi / 60);
    EXPECT_EQ(shared.field(4), 0.015);
    // A record of its own keeps the start value that start-up replaces.
    EXPECT_EQ(EUTolerance().field(0), 1e-8);
}

// Guards the default constructors: without initialised members a fresh point or vector would hold
// indeterminate values.
TEST(EUPoint2d, OutputsStartAtTheOrigin) {
    EXPECT_EQ(EUPoint2d(), EUPoint2d(0, 0));
    EXPECT_EQ(EUVector2d(), EUVector2d(0, 0));
}

TEST(EUPoint2d, ArithmeticBetweenPointsAndVectors) {
    const EUPoint2d a(1, 2);
    const EUPoint2d b(4, 6);
    // The first argument is the head and the second the tail, so this equals b - a and not the
    // reverse.
    EXPECT_EQ(EUVector2d(b, a), EUVector2d(3, 4));
    EXPECT_EQ(b - a, EUVector2d(3, 4));
    EXPECT_EQ(euSumPoint(a, EUVector2d(1, 1)), EUPoint2d(2, 3));
    EXPECT_EQ(euScaledPoint(2, a), EUPoint2d(2, 4));
    EUPoint2d p = a;
    // Both calls change p in place and can be chained: (1, 2) plus 3 times (1, -1) is (4, -1),
    // then adding (1, 1) gives (5, 0).
    EXPECT_EQ(p.addScaled(EUVector2d(1, -1), 3).euAddXY(EUVector2d(1, 1)), EUPoint2d(5, 0));
    EUPoint2d out;
    euPointPlusScaledVector(a, EUVector2d(0, 1), -2, out);
    EXPECT_EQ(out, EUPoint2d(1, 0));
    out.setLerp(a, b, 0.25);
    EXPECT_EQ(out, EUPoint2d(1.75, 3));
    EXPECT_EQ(EUPoint2d::distance(a, b), 5);
}

TEST(EUPoint2d, CoincidenceUsesEpsilonAndPlatformPointsUseTheFixedDistance) {
    EXPECT_TRUE(EUPoint2d::coincides(EUPoint2d(0, 0), EUPoint2d(0.0009, 0)));
    // The comparison is strict: a distance equal to the tolerance no longer coincides.
    EXPECT_FALSE(EUPoint2d::coincides(EUPoint2d(0, 0), EUPoint2d(0.001, 0)));
    // Platform points use a coarser limit, accepting a gap of 0.009 and refusing 0.02, and the
    // answer comes back as 1.0 or 0.0 rather than a bool.
    EXPECT_EQ(nsPointsCoincide(pf::Point(1, 1), pf::Point(1.009f, 1)), 1.0);
    EXPECT_EQ(nsPointsCoincide(pf::Point(1, 1), pf::Point(1.02f, 1)), 0.0);
    // Widening keeps the float's rounding error, so the expected x is double(0.1f), which differs
    // from 0.1.
    EXPECT_EQ(euPointFromNSPoint(pf::Point(0.1f, 2)), EUPoint2d(double(0.1f), 2));
    EXPECT_EQ(euPointToNSPoint(EUPoint2d(0.1, 2)), pf::Point(0.1f, 2));
}

TEST(EUVector2d, NormalizeAndDirectionLeaveTargetUnchangedOnFailure) {
    EUVector2d v(3, 4);
    EXPECT_EQ(v.normalize(), kEUSuccess);
    EXPECT_EQ(v, EUVector2d(0.6, 0.8));
    EUVector2d zero;
    EXPECT_EQ(zero.normalize(), kEUZeroVector);
    EXPECT_EQ(zero, EUVector2d());

    EUVector2d d(7, 7);
    EXPECT_EQ(d.setDirection(EUPoint2d(1, 1), EUPoint2d(1, 1)), kEUZeroVector);
    EXPECT_EQ(d, EUVector2d(7, 7));
    // The direction runs from the first point to the second and is scaled to length 1: (0, -2)
    // becomes (0, -1).
    EXPECT_EQ(d.setDirection(EUPoint2d(1, 1), EUPoint2d(1, -1)), kEUSuccess);
    EXPECT_EQ(d, EUVector2d(0, -1));
    // Only exactly equal points fail: a tiny but real displacement still has a direction.
    EXPECT_EQ(d.setDirection(EUPoint2d(0, 0), EUPoint2d(1e-9, 0)), kEUSuccess);
    EXPECT_EQ(d, EUVector2d(1, 0));
}

TEST(EUVector2d, AngleModes) {
    struct Case {
        const char* name;
        EUVector2d a, b;
        int mode;
        double expected;
    };
    // The directed modes measure from a to b and add up to a full turn unless the angle is 0: a
    // quarter turn is pi / 2 one way and 3 * pi / 2 the other. A zero vector has no direction and
    // yields 0 in the rows below. For the tiny angle a cosine would be useless, since 1 - 5e-19
    // rounds to 1.
    const Case cases[] = {
        {"quarter unsigned", {1, 0}, {0, 1}, kEUAngleUnsigned, pi / 2},
        {"quarter ccw", {1, 0}, {0, 1}, kEUAngleCounterClockwise, pi / 2},
        {"quarter cw", {1, 0}, {0, 1}, kEUAngleClockwise, 3 * pi / 2},
        {"half unsigned", {1, 0}, {-1, 0}, kEUAngleUnsigned, pi},
        {"half ccw", {1, 0}, {-1, 0}, kEUAngleCounterClockwise, pi},
        {"half cw", {1, 0}, {-1, 0}, kEUAngleClockwise, pi},
        {"zero first", {0, 0}, {0, 1}, kEUAngleCounterClockwise, 0},
        {"zero second", {2, 0}, {0, 0}, kEUAngleClockwise, 0},
        {"same direction", {2, 2}, {5, 5}, kEUAngleCounterClockwise, 0},
        {"minus quarter ccw", {1, 0}, {0, -3}, kEUAngleCounterClockwise, 3 * pi / 2},
        {"minus quarter cw", {1, 0}, {0, -3}, kEUAngleClockwise, pi / 2},
        // Near-parallel vectors go through asin, which keeps the tiny angle exact.
        {"tiny", {1, 0}, {1, 1e-9}, kEUAngleUnsigned, 1e-9},
        {"near opposite", {1, 0}, {-1, 1e-9}, kEUAngleUnsigned, pi - 1e-9},
        {"obtuse ccw", {1, 0}, {-1, -1}, kEUAngleCounterClockwise, 5 * pi / 4},
        {"other mode is unsigned", {1, 0}, {0, -1}, 7, pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR_TOL(EUVector2d::angle(c.a, c.b, c.mode), c.expected, 1e-15);
    }
}

// The steps share v, so their order matters: (1, 0) turns to (0, 1), the clockwise step brings it
// back, and code 1 turns it counter-clockwise again. The tolerance is needed because the cosine of
// the double nearest pi / 2 is about 6e-17, not 0.
TEST(EUVector2d, RotateCounterClockwiseUnlessCodeTwo) {
    EUVector2d v(1, 0);
    v.rotateCCW(pi / 2);
    EXPECT_NEAR_TOL(v._x, 0, 1e-15);
    EXPECT_NEAR_TOL(v._y, 1, 1e-15);
    v.rotate(pi / 2, kEURotateClockwise);
    EXPECT_NEAR_TOL(v._x, 1, 1e-15);
    EXPECT_NEAR_TOL(v._y, 0, 1e-15);
    v.rotate(pi / 2, 1);
    EXPECT_NEAR_TOL(v._y, 1, 1e-15);
    // A positive cross product means the second vector lies counter-clockwise from the first.
    EXPECT_EQ(EUVector2d::cross(EUVector2d(1, 0), EUVector2d(0, 1)), 1);
    EXPECT_EQ(EUVector2d::dot(EUVector2d(1, 2), EUVector2d(3, 4)), 11);
}

} // namespace
