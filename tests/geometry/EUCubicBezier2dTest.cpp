// Cubic segments: evaluation, split, flatness, length and inverse, projection, crossings.
#include "geometry/EUCubicBezier2d.h"
#include "geometry/EUBox2d.h"
#include "geometry/EULine2d.h"
#include "geometry/EUResultCodes.h"
#include "geometry/EUSegment2d.h"
#include "geometry/EUTolerance.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

// Checks single cubics against hand-computed values, exact identities and slow independent
// references. Evaluation and splitting run tables of named cases on one small arch, lengths are
// compared with a fine polyline, and projections with the nearest of many samples. Outputs are
// preset to a recognisable point where a call has to leave them alone or append behind it. Small
// helpers compare points by coordinate and gather the outputs of a projection in one value. The
// random tests use fixed seeds, so a failure can be repeated.
const EUPoint2d untouched(-99, -99);
// Symmetric about x = 2. Its handles reach y = 2 but the curve only 1.5: at t = 0.5, y is (3 * 2 +
// 3 * 2) / 8. Expected values in several tests are worked out from these points, so changing them
// means recomputing those.
const EUCubicBezier2d arch({0, 0}, {1, 2}, {3, 2}, {4, 0});

void expectPointNear(const EUPoint2d& actual, const EUPoint2d& expected, double tolerance) {
    EXPECT_NEAR_TOL(actual._x, expected._x, tolerance);
    EXPECT_NEAR_TOL(actual._y, expected._y, tolerance);
}

// Length of a fine polyline through the curve: an independent reference for the arc length.
double polylineLength(const EUCubicBezier2d& c, int pieces) {
    // A chord is never longer than its arc, so rounding aside the sum approaches the true length
    // from below as pieces grows.
    double length = 0;
    EUPoint2d previous = c._p0;
    for (int i = 1; i <= pieces; ++i) {
        EUPoint2d p;
        c.pointAt(double(i) / pieces, p);
        length += EUPoint2d::distance(previous, p);
        previous = p;
    }
    return length;
}

TEST(EUCubicBezier2d, BernsteinBasis) {
    // Degree n has n + 1 basis values, so 21 slots fit degree 20, the highest used here that still
    // writes.
    double basis[21];
    euBernstein(3, 0.5, basis);
    // Exact comparison is sound at t = 0.5: the values are 1/8 and 3/8, which a double holds
    // exactly.
    EXPECT_EQ(basis[0], 0.125);
    EXPECT_EQ(basis[1], 0.375);
    EXPECT_EQ(basis[2], 0.375);
    EXPECT_EQ(basis[3], 0.125);
    euBernstein(0, 0.3, basis);
    EXPECT_EQ(basis[0], 1);
    euBernstein(20, 0.3, basis);
    double sum = 0;
    for (double b : basis)
        sum += b;
    EXPECT_NEAR_TOL(sum, 1, 1e-12);
    // No basis value is negative on [0, 1], so a surviving -1 shows that degrees 21 and -1 wrote
    // nothing to the first slot.
    basis[0] = -1;
    euBernstein(21, 0.3, basis);
    euBernstein(-1, 0.3, basis);
    EXPECT_EQ(basis[0], -1);
}

TEST(EUCubicBezier2d, EvaluationClampsToTheEnds) {
    struct Case {
        const char* name;
        double t;
        EUPoint2d point;
        EUVector2d first, second;
    };
    // The rows outside [0, 1] repeat the values of the nearer end. At t = 0 the first derivative
    // is 3 * (P1 - P0) = (3, 6) and the second is 6 * (P2 - 2 * P1 + P0) = (6, -12).
    const Case cases[] = {
        {"before start", -1, {0, 0}, {3, 6}, {6, -12}}, {"start", 0, {0, 0}, {3, 6}, {6, -12}},
        {"middle", 0.5, {2, 1.5}, {4.5, 0}, {0, -12}},  {"end", 1, {4, 0}, {3, -6}, {-6, -12}},
        {"beyond end", 2, {4, 0}, {3, -6}, {-6, -12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EUPoint2d p;
        EUVector2d d1;
        EUVector2d d2;
        arch.pointAt(c.t, p);
        arch.derivativeAt(c.t, d1);
        arch.secondDerivativeAt(c.t, d2);
        expectPointNear(p, c.point, 1e-15);
        expectPointNear(EUPoint2d(d1), EUPoint2d(c.first), 1e-15);
        expectPointNear(EUPoint2d(d2), EUPoint2d(c.second), 1e-15);
    }
    EXPECT_EQ(arch.speedAt(0.5), 4.5);
    // The speed is not clamped: at t = -1 the derivative polynomial is (-9, 18).
    EXPECT_NEAR_TOL(arch.speedAt(-1), std::sqrt(405.0), 1e-12);
}

TEST(EUCubicBezier2d, SplitAtEndsAndMiddle) {
    // A split at or before the start leaves a left piece with its four control points on P0, and
    // the right piece is the whole curve. At or past the end the roles swap, with the points on
    // P3.
    const EUCubicBezier2d start({0, 0}, {0, 0}, {0, 0}, {0, 0});
    const EUCubicBezier2d end({4, 0}, {4, 0}, {4, 0}, {4, 0});
    struct Case {
        const char* name;
        double t;
        EUCubicBezier2d left, right;
    };
    // The middle row comes from repeated midpoints: (0.5, 1), (2, 2), (3.5, 1), then (1.25, 1.5),
    // (2.75, 1.5), then (2, 1.5), which both pieces share. These are exact in binary, so the
    // pieces can be compared for equality.
    const Case cases[] = {
        {"before start", -0.5, start, arch},
        {"start", 0, start, arch},
        {"middle",
         0.5,
         {{0, 0}, {0.5, 1}, {1.25, 1.5}, {2, 1.5}},
         {{2, 1.5}, {2.75, 1.5}, {3.5, 1}, {4, 0}}},
        {"end", 1, arch, end},
        {"beyond end", 7, arch, end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EUCubicBezier2d left;
        EUCubicBezier2d right;
        arch.split(c.t, left, right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
    // The outputs may be the curve itself.
    EUCubicBezier2d self = arch;
    EUCubicBezier2d right;
    // This requires split to finish with the old control points before overwriting them; otherwise
    // the right piece would be built from the left one.
    self.split(0.5, self, right);
    EXPECT_EQ(self, cases[2].left);
    EXPECT_EQ(right, cases[2].right);
}

TEST(EUCubicBezier2d, SetFromSegmentPolygonAndBox) {
    EUCubicBezier2d c;
    // The handles go to the thirds of the segment, (100, -2) and (200, -4), which makes the curve
    // run at constant speed.
    c.setFromSegment(EUSegment2d({0, 0}, {300, -6}));
    EXPECT_EQ(c, EUCubicBezier2d({0, 0}, {100, -2}, {200, -4}, {300, -6}));
    // The three legs measure sqrt(5), 2 and sqrt(5).
    EXPECT_NEAR_TOL(arch.controlPolygonLength(), 2 * std::sqrt(5.0) + 2, 1e-15);
    EUBox2d box;
    arch.controlBox(box);
    EXPECT_EQ(box.min(), EUPoint2d(0, 0));
    // The box encloses the control points, not the curve, so its top is 2 although the curve stops
    // at 1.5.
    EXPECT_EQ(box.max(), EUPoint2d(4, 2));
    EXPECT_TRUE(EUCubicBezier2d({0, 0}, {5, 5}, {-5, 5}, {0.0009, 0}).isClosed(0.001));
    // The ends lie exactly 4 apart, so a gap equal to the tolerance does not count as closed.
    EXPECT_FALSE(arch.isClosed(4));
}

TEST(EUCubicBezier2d, FlatnessAndChord) {
    struct Case {
        const char* name;
        EUCubicBezier2d c;
        double tolerance;
        bool flat;
    };
    // Being on the chord's line is not enough: handles at -1 and 11 pull the curve past both ends
    // of a chord from 0 to 10, so the chord would miss part of it. A closed curve has a chord
    // without length, and there only the closeness of the handles to the ends can make it flat.
    const Case cases[] = {
        {"straight, handles at thirds", {{0, 0}, {3, 0}, {7, 0}, {10, 0}}, 0.001, true},
        {"straight, handles beyond the ends", {{0, 0}, {-1, 0}, {11, 0}, {10, 0}}, 0.001, false},
        {"bump within the tolerance", {{0, 0}, {3, 0.0005}, {7, 0.0005}, {10, 0}}, 0.001, true},
        {"the same bump, finer tolerance",
         {{0, 0}, {3, 0.0005}, {7, 0.0005}, {10, 0}},
         1e-4,
         false},
        {"arch", arch, 0.001, false},
        {"tiny closed loop", {{0, 0}, {0.0002, 0}, {0.0001, 0}, {0, 0}}, 0.001, true},
        {"closed loop", {{0, 0}, {5, 5}, {-5, 5}, {0, 0}}, 0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.c.isFlat(c.tolerance), c.flat);
        // The chord starts at the untouched point, so the checks below show that a refused
        // conversion leaves the caller's segment as it was.
        EUSegment2d chord({-99, -99}, {-99, -99});
        EXPECT_EQ(c.c.toSegment(c.tolerance, chord), c.flat ? kEUSuccess : kEUDegenerate);
        EXPECT_EQ(chord.start(), c.flat ? c.c._p0 : untouched);
        EXPECT_EQ(chord.end(), c.flat ? c.c._p3 : untouched);
    }
}

TEST(EUCubicBezier2d, LengthAndItsInverse) {
    const EUCubicBezier2d straight({0, 0}, {100, 0}, {200, 0}, {300, 0});
    const double epsilon = EUTolerance::epsilon();
    EXPECT_NEAR_TOL(straight.length(), 300, epsilon);
    int intervals = 0;
    straight.lengthWithIntervals(intervals);
    // The speed is constant, so Simpson's rule is exact from the start and the count stays at its
    // lowest value, 10.
    EXPECT_EQ(intervals, 10);
    // The curve covers 300 units of length per unit of t, so a length error of epsilon is a
    // parameter error of epsilon / 300.
    EXPECT_NEAR_TOL(straight.parameterAtLength(100), 1.0 / 3, epsilon / 300);

    struct Case {
        const char* name;
        double length;
        double t;
    };
    // The computed total is used instead of 300, as the exact comparison with t = 1 below must not
    // depend on rounding in the length.
    const double total = straight.length();
    // Lengths outside [0, total] are clamped to the ends, and one that is not a number gives the
    // end of the curve, not the start.
    const Case cases[] = {
        {"negative", -5, 0},
        {"zero", 0, 0},
        {"total", total, 1},
        {"beyond", 1e9, 1},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(straight.parameterAtLength(c.length), c.t);
    }

    const EUCubicBezier2d quarterCircle({100, 0}, {100, 55.228}, {55.228, 100}, {0, 100});
    EXPECT_NEAR_TOL(quarterCircle.length(), polylineLength(quarterCircle, 100000), epsilon);
    const double half = quarterCircle.length() / 2;
    // The curve is symmetric about the diagonal, so half its length falls at t = 0.5.
    EXPECT_NEAR_TOL(quarterCircle.parameterAtLength(half), 0.5, 1e-5);

    // A single point has no length and every positive length is past its end.
    const EUCubicBezier2d point({5, 5}, {5, 5}, {5, 5}, {5, 5});
    EXPECT_EQ(point.length(), 0);
    EXPECT_EQ(point.parameterAtLength(1), 1);
}

TEST(EUCubicBezier2d, LengthOfDamagedCoordinatesIsNotANumber) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double huge = std::numeric_limits<double>::max();
    // The first curve carries a nan directly. In the second each coordinate is finite, but the
    // difference between huge and -huge overflows to infinity.
    const EUCubicBezier2d cases[] = {
        {{0, 0}, {nan, 100}, {0, 100}, {100, 0}},
        {{-huge, 0}, {huge, 100}, {-huge, 100}, {huge, 0}},
    };
    for (const EUCubicBezier2d& c : cases) {
        int intervals = 0;
        EXPECT_FALSE(std::isfinite(c.lengthWithIntervals(intervals)));
        // A sum that is not finite never settles, so the refinement runs up to its limit of 1000
        // intervals and has to end there.
        EXPECT_EQ(intervals, 1000);
        // With no usable total to search in, the inverse still returns a definite parameter, the
        // end of the curve.
        EXPECT_EQ(c.parameterAtLength(5.0), 1.0);
    }
}

TEST(EUCubicBezier2d, LengthAndInverseStayBoundedAtCusps) {
    // The derivative vanishes inside each curve: the speed has a kink there, which slows
    // Simpson's rule. The symmetric cusp has its kink on a sample point of every even count; the
    // other one at t = 0.3183, between samples.
    struct Case {
        const char* name;
        EUCubicBezier2d c;
        double cuspT;
    };
    const Case cases[] = {
        {"symmetric", {{0, 0}, {100, 100}, {0, 100}, {100, 0}}, 0.5},
        {"asymmetric", {{0, 0}, {-31.83, 0}, {-13.66, -15.915}, {54.51, 52.255}}, 0.3183},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Confirms that the data really has a cusp at this parameter; without one the checks below
        // would pass without testing the hard case.
        ASSERT_LT(c.c.speedAt(c.cuspT), 1e-9);
        int intervals = 0;
        const double length = c.c.lengthWithIntervals(intervals);
        EXPECT_GE(intervals, 10);
        EXPECT_LE(intervals, 1000);
        // The reference uses two million chords. The bound is twice epsilon because convergence is
        // slower at the kink.
        EXPECT_NEAR_TOL(length, polylineLength(c.c, 2000000), 2 * EUTolerance::epsilon());
        double previous = 0;
        for (int i = 1; i < 20; ++i) {
            SCOPED_TRACE(i);
            // For the symmetric curve, i = 10 asks for the cusp itself, where the speed vanishes
            // and the length hardly changes with t.
            const double t = c.c.parameterAtLength(length * i / 20);
            EXPECT_GT(t, previous);
            EXPECT_LT(t, 1);
            // The inverse is measured with the interval count of the whole curve, the same sum the
            // search works on, so it can be held to a single epsilon.
            EXPECT_NEAR_TOL(c.c.simpsonLength(intervals, 0, t), length * i / 20,
                            EUTolerance::epsilon());
            previous = t;
        }
    }
}

struct Projection {
    // The -1 defaults below cannot come from a projection, whose parameter lies in [0, 1] and
    // whose distance is not negative, so an output left unwritten stands out.
    EUPoint2d point;
    double t = -1;
    double distance = -1;
};

// Runs project with all its outputs requested. start optionally gives the parameter at which the
// search begins; null leaves that choice to project.
Projection projected(const EUCubicBezier2d& c, const EUPoint2d& q, const double* start = nullptr) {
    Projection p;
    c.project(q, start, &p.point, &p.t, &p.distance);
    return p;
}

TEST(EUCubicBezier2d, ProjectionNewtonAndEndSnapping) {
    const EUCubicBezier2d open({0, 0}, {0, 100}, {300, 100}, {300, 0});
    const EUCubicBezier2d closed({0, 0}, {0, 100}, {300, 100}, {0.0005, 0});
    // A loop above its corner: from below, the corner is the nearest point.
    const EUCubicBezier2d closedBelow({0, 0}, {-100, 100}, {100, 100}, {0.0005, 0});
    EUPoint2d onCurve;
    open.pointAt(0.3, onCurve);
    EUPoint2d top;
    // The top is (150, 75), so the probes at y = 100 and y = 50 both lie 25 away.
    open.pointAt(0.5, top);
    struct Case {
        const char* name;
        // A reference, so the curves declared above have to outlive the table.
        const EUCubicBezier2d& c;
        EUPoint2d q;
        EUPoint2d point;
        double t, distance;
    };
    // Snapping changes the point and the parameter, but the distance is still measured from the
    // probe to the end it snapped to, not set to 0. On a closed curve the shared corner is
    // reported as t = 0, never as 1 in these rows.
    const Case cases[] = {
        {"on the curve", open, onCurve, onCurve, 0.3, 0},
        {"above the top", open, {150, 100}, top, 0.5, 25},
        {"below the top", open, {150, 50}, top, 0.5, 25},
        {"beyond the open end", open, {310, -20}, {300, 0}, 1, std::sqrt(500.0)},
        {"before the open start", open, {-10, -20}, {0, 0}, 0, std::sqrt(500.0)},
        {"beyond the closed end goes to the start",
         closedBelow,
         {5, -20},
         {0, 0},
         0,
         std::sqrt(425.0)},
        {"within epsilon of the end snaps to it",
         open,
         {300.0004, 0.0005},
         {300, 0},
         1,
         std::sqrt(0.0004 * 0.0004 + 0.0005 * 0.0005)},
        {"within epsilon of the closed end snaps to the start",
         closed,
         {0.0006, 0.0001},
         {0, 0},
         0,
         std::sqrt(0.0006 * 0.0006 + 0.0001 * 0.0001)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Projection p = projected(c.c, c.q);
        expectPointNear(p.point, c.point, 1e-9);
        EXPECT_NEAR_TOL(p.t, c.t, 1e-9);
        EXPECT_NEAR_TOL(p.distance, c.distance, 1e-9);
        // The tolerance of 0 is deliberate: the shorter entry points must give the very result of
        // project, not merely a close one.
        EXPECT_NEAR_TOL(c.c.projectParameter(c.q), p.t, 0);
        EXPECT_NEAR_TOL(c.c.distanceToPoint(c.q), p.distance, 0);
        EXPECT_NEAR_TOL(euDistancePointToCubic(c.q, c.c), p.distance, 0);
        EUPoint2d out;
        euProjectPointOnCubic(c.q, c.c, out);
        EXPECT_EQ(out, p.point);
        EUPoint2d moved = c.q;
        moved.projectOnCubic(c.c);
        EXPECT_EQ(moved, p.point);
    }
    // Every output may be absent.
    open.project({150, 100}, nullptr, nullptr, nullptr, nullptr);
}

// The nearest of `samples` + 1 evenly spread curve points: an independent reference for the
// projection.
Projection bruteForceNearest(const EUCubicBezier2d& c, const EUPoint2d& q, int samples = 1000000) {
    Projection best;
    // Starting from infinity, the first sample with a finite distance is taken. The strict
    // comparison below then keeps the lowest t among equal distances.
    best.distance = INFINITY;
    for (int i = 0; i <= samples; ++i) {
        EUPoint2d p;
        const double t = double(i) / samples;
        c.pointAt(t, p);
        const double d = EUPoint2d::distance(p, q);
        if (d < best.distance)
            best = {p, t, d};
    }
    return best;
}

// The projection is never farther than the nearest of many samples (the snap to an end within
// epsilon aside), and reports a point of the curve at its parameter and its distance. Curves with
// a handle on their end point, loops and cusps bend so that a foot near the best of a few
// samples is only a local minimum.
TEST(EUCubicBezier2d, ProjectionFindsTheNearestPointNotALocalOne) {
    const double epsilon = EUTolerance::epsilon();
    // Returns how much farther the projection is than the best sample. The result may be negative,
    // because the true nearest point usually falls between two samples.
    const auto check = [&](const EUCubicBezier2d& c, const EUPoint2d& q, int samples) {
        const Projection oracle = bruteForceNearest(c, q, samples);
        const Projection p = projected(c, q);
        EUPoint2d atT;
        c.pointAt(p.t, atT);
        // Exact equality ties the two outputs together: the point must be the curve evaluated at
        // the reported parameter, also after a snap to an end.
        EXPECT_EQ(atT, p.point);
        EXPECT_NEAR_TOL(p.distance, EUPoint2d::distance(q, p.point), 1e-12);
        return p.distance - oracle.distance;
    };
    // The folded curve users met: the nearest point lies 0.10 away, a local one 4.05.
    const EUCubicBezier2d folded({23.22, -45.40}, {23.22, -45.40}, {2.81, 21.08},
                                 {30.77, -46.09});
    EXPECT_LT(check(folded, {21.90, -25.89}, 1000000), 1e-9);
    EXPECT_LT(projected(folded, {21.90, -25.89}).distance, 0.11);

    std::mt19937 random(75);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_real_distribution<double> offset(-30.0, 30.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double worst = -INFINITY;
    std::string worstCase;
    // Of each four rounds, the first and the last keep four independent control points; the other
    // two get coinciding ones.
    for (int round = 0; round < 400; ++round) {
        EUCubicBezier2d c({coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)});
        if (round % 4 == 1)
            c._p1 = c._p0; // a handle on its end point, as the folded curve's
        if (round % 4 == 2)
            c._p2 = c._p1; // a cusp or a sharp bend
        EUPoint2d q;
        c.pointAt(unit(random), q);
        // Moving a curve point by at most 30 in each coordinate keeps the probe near the curve,
        // where several branches can compete for the nearest point.
        q.set(q._x + offset(random), q._y + offset(random));
        const double excess = check(c, q, 20000);
        if (excess > worst) {
            std::ostringstream text;
            // 17 significant digits restore a double exactly, so the printed curve and probe
            // reproduce the failure.
            text.precision(17);
            for (const EUPoint2d& p : {c._p0, c._p1, c._p2, c._p3, q})
                text << " (" << p._x << ", " << p._y << ")";
            // Only the worst round is kept and checked after the loop, so a failure gives one
            // message with the hardest case.
            worst = excess;
            worstCase = "curve and point:" + text.str();
        }
    }
    EXPECT_LE(worst, epsilon) << worstCase;
}

// Where the nearest point is hard to tell from others: a probe on the curve or a hair beside it
// (the distance near 0, where margins in the squared distance matter most), and the centre of a
// circular arc, every point of which lies about as far. Held much tighter than epsilon.
TEST(EUCubicBezier2d, ProjectionStaysExactOnTheCurveAndAtTheCentreOfAnArc) {
    std::mt19937 random(111);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> hair(-1e-3, 1e-3);
    const auto expectAsNearAsTheSamples = [](const EUCubicBezier2d& c, const EUPoint2d& q) {
        const Projection p = projected(c, q);
        EUPoint2d atT;
        c.pointAt(p.t, atT);
        EXPECT_EQ(atT, p.point);
        // A sample can only be as far as the true nearest point or farther, so a correct
        // projection passes at any sample count; more samples just make the check stricter.
        EXPECT_LE(p.distance, bruteForceNearest(c, q, 20000).distance + 1e-6)
            << "curve (" << c._p0._x << ", " << c._p0._y << ") (" << c._p1._x << ", "
            << c._p1._y << ") (" << c._p2._x << ", " << c._p2._y << ") (" << c._p3._x << ", "
            << c._p3._y << "), point (" << q._x << ", " << q._y << ")";
    };
    for (int round = 0; round < 100; ++round) {
        EUCubicBezier2d c({coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)});
        if (round % 2)
            c._p2 = c._p1; // a cusp or a sharp bend
        EUPoint2d q;
        c.pointAt(unit(random), q);
        expectAsNearAsTheSamples(c, q);
        q.set(q._x + hair(random), q._y + hair(random));
        expectAsNearAsTheSamples(c, q);
    }
    // A hairpin whose branches cross x = 0 at y = +-0.002: between them, 0.0009 from one branch,
    // the other lies about 0.0031 away; either branch may be the one searched first.
    const auto hairpin = [](double h) {
        // The two branches mirror each other in the x axis. h scales y alone, so the parameter
        // where x = 0 is the same for each h.
        return EUCubicBezier2d({-50, h}, {100, h}, {100, -h}, {-50, -h});
    };
    // Bisection for the crossing of x = 0 on the first branch: x is -50 at t = 0 and 62.5 at t =
    // 0.5, so the sign changes between them.
    double low = 0.0;
    double high = 0.5;
    for (int step = 0; step < 100; ++step) {
        EUPoint2d p;
        hairpin(1.0).pointAt(0.5 * (low + high), p);
        (p._x < 0.0 ? low : high) = 0.5 * (low + high);
    }
    EUPoint2d crossing;
    hairpin(1.0).pointAt(low, crossing);
    // y is proportional to h, so dividing 0.002 by the height found for h = 1 puts the branches at
    // y = +-0.002 on x = 0.
    const EUCubicBezier2d narrow = hairpin(0.002 / crossing._y);
    for (double side : {1.0, -1.0}) {
        // The probe sits at y = +-0.0011, which is 0.0009 from the branch on its own side and
        // 0.0031 from the other.
        const EUPoint2d q(0, side * (0.002 - 0.0009));
        // An upper bound, since the branch slopes slightly and its nearest point need not lie at x
        // = 0.
        EXPECT_LE(projected(narrow, q).distance, 0.0009 + 1e-9) << "side " << side;
    }
    // Arcs of 1 to 120 degrees about the origin, each drawn by the usual handle length.
    for (double degrees : {1.0, 5.0, 30.0, 90.0, 120.0}) {
        for (double radius : {0.01, 1.0, 1000.0}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees, radius " << radius);
            const double angle = degrees * M_PI / 180.0;
            // For 90 degrees this is about 0.5523 times the radius. P2 lies this far back from P3
            // along the tangent there.
            const double k = 4.0 / 3.0 * std::tan(angle / 4.0) * radius;
            const EUCubicBezier2d arc({radius, 0}, {radius, k},
                                      {radius * std::cos(angle) + k * std::sin(angle),
                                       radius * std::sin(angle) - k * std::cos(angle)},
                                      {radius * std::cos(angle), radius * std::sin(angle)});
            expectAsNearAsTheSamples(arc, {0, 0});
            // A shift of a billionth of the radius barely breaks the tie between the points of the
            // arc.
            expectAsNearAsTheSamples(arc, {radius * 1e-9, -radius * 1e-9});
        }
    }
}

TEST(EUCubicBezier2d, ProjectionWrapsTheParameterOfAClosedCurve) {
    // A closed curve with a corner at P0 = P3, leaving up and coming back along the diagonal.
    // Started at one end, Newton's first step leaves [0, 1]; wrapped round it reaches the nearest
    // point beside the other end, where clamping would stop at the corner.
    const EUCubicBezier2d closed({0, 0}, {0, 100}, {100, 100}, {0, 0});
    struct Case {
        const char* name;
        double start;
        EUPoint2d q;
    };
    // In the first row a plain Newton step from t = 1 goes about 0.0088 past the end, which wraps
    // to 0.0088. In the second, the step from 0 goes to about -0.0185 and wraps to 0.9815.
    const Case cases[] = {
        {"start at 1, nearest near 0", 1.0, {-10, 5}},
        {"start at 0, nearest near 1", 0.0, {10, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Projection expected = bruteForceNearest(closed, c.q);
        // Makes sure the corner is clearly worse than the nearest point, by more than 0.5, so that
        // a search stuck at the corner cannot pass.
        ASSERT_LT(expected.distance, EUPoint2d::distance(c.q, closed._p0) - 0.5);
        const Projection p = projected(closed, c.q, &c.start);
        // The reference can be half a sample step off, 5e-7 in t. That shifts the distance only to
        // second order, but the parameter and the point directly, hence their looser bounds.
        EXPECT_NEAR_TOL(p.distance, expected.distance, 1e-9);
        EXPECT_NEAR_TOL(p.t, expected.t, 1e-5);
        expectPointNear(p.point, expected.point, 1e-3);
    }
}

TEST(EUCubicBezier2d, LineCrossings) {
    const EUCubicBezier2d s({0, -20}, {100, 200}, {200, -200}, {300, 20});
    // Hides the file's smaller arch. This one peaks at y = 75 while its handles reach 100, so the
    // line at y = 80 passes through the control box without touching the curve.
    const EUCubicBezier2d arch({0, 0}, {0, 100}, {300, 100}, {300, 0});
    const EUCubicBezier2d straight({0, 0}, {100, 0}, {200, 0}, {300, 0});
    struct Case {
        const char* name;
        EUCubicBezier2d c;
        EULine2d line;
        int count;
    };
    // A line that coincides with a straight cubic has no separate crossings and gives 0.
    const Case cases[] = {
        {"S curve crossed three times", s, {{0, 5}, {1, 0}}, 3},
        {"arch crossed twice", arch, {{0, 30}, {1, 0}}, 2},
        {"line above the arch", arch, {{0, 80}, {1, 0}}, 0},
        {"horizontal line on a horizontal straight cubic", straight, {{0, 0}, {1, 0}}, 0},
        {"vertical line through a straight cubic", straight, {{120, -5}, {0, 1}}, 1},
        {"line through the end point", arch, {{300, -50}, {0, 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The array starts with one point because the intersection calls append: after both of
        // them it holds that point and two runs of count points.
        pw::Point2dArray points{untouched};
        EXPECT_EQ(c.c.intersectLine(c.line, points), c.count);
        EXPECT_EQ(c.line.intersectCubic(c.c, points), c.count);
        // Skips the row when the size is wrong, as the loop below would index past the end; the
        // remaining rows still run.
        if (points.size() != 2 * std::size_t(c.count) + 1) {
            ADD_FAILURE() << points.size() << " points";
            continue;
        }
        for (int i = 1; i <= c.count; ++i) {
            EXPECT_LT(euDistancePointToLine(points[i], c.line), 1e-3);
            EXPECT_LT(c.c.distanceToPoint(points[i]), 1e-3);
            if (i > 1) {
                // in curve order
                EXPECT_GT(c.c.projectParameter(points[i]), c.c.projectParameter(points[i - 1]));
            }
        }
    }
}

TEST(EUCubicBezier2d, CrossingsAtEndAndSplitPointsAreFound) {
    // The line runs through both ends and the midpoint of the S curve, where the first split
    // falls: each end is reported once, the midpoint by both halves.
    const EUCubicBezier2d s({0, 0}, {100, 200}, {200, -200}, {300, 0});
    pw::Point2dArray points;
    // The returned count includes the repeated midpoint, so a caller that needs distinct crossings
    // has to merge equal neighbours itself.
    EXPECT_EQ(s.intersectLine(EULine2d({-10, 0}, {1, 0}), points), 4);
    // Stops here on a wrong size, since the lines below index four points.
    ASSERT_EQ(points.size(), 4u);
    expectPointNear(points[0], {0, 0}, 1e-9);
    expectPointNear(points[1], {150, 0}, 1e-9);
    expectPointNear(points[2], {150, 0}, 1e-9);
    expectPointNear(points[3], {300, 0}, 1e-9);
}

TEST(EUCubicBezier2d, SegmentCrossings) {
    const EUCubicBezier2d arch({0, 0}, {0, 100}, {300, 100}, {300, 0});
    EUPoint2d top;
    arch.pointAt(0.5, top);
    struct Case {
        const char* name;
        EUSegment2d segment;
        int count;
    };
    // At y = 30 the legs are at about x = 10.6 and x = 289.4, so a segment from 50 to 250 misses
    // both although its line crosses them. A segment without length counts as a crossing only if
    // its point is on the curve; (150, 70) is 5 below the top.
    const Case cases[] = {
        {"across both legs", {{-10, 30}, {310, 30}}, 2},
        {"across the left leg only", {{-10, 30}, {150, 30}}, 1},
        {"between the legs", {{50, 30}, {250, 30}}, 0},
        {"boxes apart", {{400, 0}, {500, 100}}, 0},
        {"degenerate on the curve", {top, top}, 1},
        {"degenerate off the curve", {{150, 70}, {150, 70}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pw::Point2dArray points{untouched};
        EXPECT_EQ(arch.intersectSegment(c.segment, points), c.count);
        EXPECT_EQ(c.segment.intersectCubic(arch, points), c.count);
        ASSERT_EQ(points.size(), 2 * std::size_t(c.count) + 1);
        // Covers the points of both calls and skips only the preset one at index 0.
        for (std::size_t i = 1; i < points.size(); ++i) {
            EXPECT_LT(c.segment.distanceToPoint(points[i]), 1e-3);
            EXPECT_LT(arch.distanceToPoint(points[i]), 1e-3);
        }
    }
}

} // namespace
