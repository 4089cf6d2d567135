// Properties of random cubics: split halves match the whole; the length inverse is monotone.
#include "geometry/EUCubicBezier2d.h"
#include "geometry/EUTolerance.h"
#include "tests/support/TestSupport.h"

#include <random>
#include <vector>

namespace {

// Checks laws that should hold for arbitrary cubics, on 100 curves whose control coordinates lie
// between -500 and 500. The fixed seed repeats the same curves from run to run, so the index in a
// failure trace is enough to find the curve again. The tests share one read-only set, built on
// first use: two compare the pieces of a split with the whole, by position and by length, and the
// third walks the length inverse along the curve.
std::vector<EUCubicBezier2d> randomCubics(int count) {
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
    std::vector<EUCubicBezier2d> cubics;
    for (int i = 0; i < count; ++i) {
        EUPoint2d p[4];
        for (EUPoint2d& point : p)
            point.set(coordinate(random), coordinate(random));
        cubics.emplace_back(p[0], p[1], p[2], p[3]);
    }
    return cubics;
}

const std::vector<EUCubicBezier2d>& cubics() {
    static const std::vector<EUCubicBezier2d> all = randomCubics(100);
    return all;
}

TEST(EUCubicBezier2dProperty, SplitHalvesTraceTheWholeCurve) {
    for (std::size_t i = 0; i < cubics().size(); ++i) {
        SCOPED_TRACE(i);
        const EUCubicBezier2d& c = cubics()[i];
        for (double t : {0.1, 0.37, 0.5, 0.9}) {
            EUCubicBezier2d left;
            EUCubicBezier2d right;
            c.split(t, left, right);
            for (double s : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                EUPoint2d expected;
                EUPoint2d actual;
                // The left piece covers [0, t] of the whole, so its own s is s * t there: with t =
                // 0.5, s = 0.25 is 0.125.
                c.pointAt(s * t, expected);
                left.pointAt(s, actual);
                EXPECT_NEAR_TOL(actual._x, expected._x, 1e-9);
                EXPECT_NEAR_TOL(actual._y, expected._y, 1e-9);
                // The right piece covers [t, 1]: with t = 0.5, s = 0.25 is 0.625 of the whole.
                c.pointAt(t + s * (1 - t), expected);
                right.pointAt(s, actual);
                EXPECT_NEAR_TOL(actual._x, expected._x, 1e-9);
                EXPECT_NEAR_TOL(actual._y, expected._y, 1e-9);
            }
        }
    }
}

TEST(EUCubicBezier2dProperty, HalvesLengthsAddUpToTheWhole) {
    for (std::size_t i = 0; i < cubics().size(); ++i) {
        SCOPED_TRACE(i);
        const EUCubicBezier2d& c = cubics()[i];
        for (double t : {0.3, 0.5}) {
            EUCubicBezier2d left;
            EUCubicBezier2d right;
            c.split(t, left, right);
            // Three lengths are computed independently here, so one epsilon is allowed for each.
            EXPECT_NEAR_TOL(left.length() + right.length(), c.length(), 3 * EUTolerance::epsilon());
        }
    }
}

TEST(EUCubicBezier2dProperty, ParameterAtLengthIsMonotoneAndInvertsTheLength) {
    for (std::size_t i = 0; i < cubics().size(); ++i) {
        SCOPED_TRACE(i);
        const EUCubicBezier2d& c = cubics()[i];
        int intervals = 0;
        const double total = c.lengthWithIntervals(intervals);
        double previous = 0;
        for (int k = 1; k < 10; ++k) {
            const double length = total * k / 10;
            const double t = c.parameterAtLength(length);
            // Since previous starts at 0, the first pass also demands t above 0. k stops at 9,
            // which keeps the length below the total and t below 1.
            EXPECT_GT(t, previous);
            EXPECT_LT(t, 1);
            previous = t;
            // The search stops within epsilon of its own Simpson sum over [0, t]...
            EXPECT_NEAR_TOL(c.simpsonLength(intervals, 0, t), length, EUTolerance::epsilon());
            // ...which reuses the whole curve's interval count, so it is only as close to the
            // left piece's own converged length as that count allows on a part of the curve.
            EUCubicBezier2d left;
            EUCubicBezier2d right;
            c.split(t, left, right);
            EXPECT_NEAR_TOL(left.length(), length, 1e-4 * total);
        }
    }
}

} // namespace
