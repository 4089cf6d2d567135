// Curve fitting: the cubic-chain fitter on point runs and the smart fit of polygonal outlines.
#include "geometry/CurveFitter.h"
#include "geometry/PlatformPathCurveFitting.h"

#include "geometry/EUCubicBezier2d.h"
#include "geometry/EUSegment2d.h"
#include "geometry/plBooleans.h"
#include "tests/support/TestSupport.h"

#include <QPainterPath>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using pf::PathElementType;
using pf::PointD;

std::vector<PointD> fitted(const std::vector<PointD>& run, double maxError) {
    std::vector<PointD> output;
    pw::CurveFitter fitter;
    EXPECT_TRUE(fitter.fit(run, maxError, output));
    return output;
}

EUPoint2d eu(PointD p) {
    return {p.x, p.y};
}

// The distance from the point to the outline of the path (lines, curves and closing segments).
double distanceToPath(const pf::PlatformPath& path, PointD point) {
    double best = std::numeric_limits<double>::max();
    PointD current;
    PointD start;
    for (const pf::PathElement& element : path.elements()) {
        switch (element.type) {
        case PathElementType::MoveTo:
            current = start = element.points[0];
            continue;
        case PathElementType::LineTo:
            best = std::min(best, euDistancePointToSegment(
                                      eu(point), EUSegment2d(eu(current), eu(element.points[0]))));
            break;
        case PathElementType::CurveTo:
            best = std::min(best, EUCubicBezier2d(eu(current), eu(element.points[0]),
                                                  eu(element.points[1]), eu(element.points[2]))
                                      .distanceToPoint(eu(point)));
            break;
        case PathElementType::ClosePath:
            best = std::min(
                best, euDistancePointToSegment(eu(point), EUSegment2d(eu(current), eu(start))));
            current = start;
            continue;
        }
        current = element.endPoint();
    }
    return best;
}

// Element kinds as letters, for comparing the structure of a result at a glance.
std::string kinds(const pf::PlatformPath& path) {
    std::string letters;
    for (const pf::PathElement& element : path.elements())
        letters += "MLCZ"[static_cast<int>(element.type)];
    return letters;
}

pf::PlatformPath polygon(const std::vector<PointD>& vertices, bool closed) {
    pf::PlatformPath path;
    path.moveTo(vertices.front());
    for (size_t i = 1; i < vertices.size(); ++i)
        path.lineTo(vertices[i]);
    if (closed)
        path.closePath();
    return path;
}

std::vector<PointD> circleVertices(int count, double radius) {
    std::vector<PointD> vertices;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * std::numbers::pi * i / count;
        vertices.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return vertices;
}

// Every cubic starts where the previous one ends; the chain runs from `first` to `last`.
void expectChain(const std::vector<PointD>& cubics, PointD first, PointD last) {
    ASSERT_FALSE(cubics.empty());
    ASSERT_EQ(cubics.size() % 4, 0u);
    EXPECT_EQ(cubics.front(), first);
    EXPECT_EQ(cubics.back(), last);
    for (size_t i = 4; i < cubics.size(); i += 4)
        EXPECT_EQ(cubics[i], cubics[i - 1]);
    for (const PointD& p : cubics) {
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_TRUE(std::isfinite(p.y));
    }
}

TEST(CurveFitter, TwoPointsGiveHandlesAtThirdsOfTheChord) {
    const std::vector<PointD> cubic = fitted({{0, 0}, {30, 0}}, 8.0);
    const std::vector<PointD> expected = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_EQ(cubic, expected);
}

TEST(CurveFitter, EmptyRunLeavesOutputAlone) {
    std::vector<PointD> output = {{1, 2}};
    pw::CurveFitter fitter;
    EXPECT_FALSE(fitter.fit({}, 8.0, output));
    EXPECT_EQ(output.size(), 1u);
}

TEST(CurveFitter, RepeatedPointsAreDropped) {
    struct Case {
        const char* name;
        std::vector<PointD> run;
        std::vector<PointD> expected;
    };
    const Case cases[] = {
        {"one point", {{5, 5}}, {{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
        // Fewer than two distinct points: one straight cubic from the first to the last point.
        {"points within epsilon",
         {{0, 0}, {0.0004, 0}, {0.0008, 0}},
         {{0, 0}, {0.0008 / 3, 0}, {0.0016 / 3, 0}, {0.0008, 0}}},
        {"repeated ends", {{0, 0}, {0, 0}, {30, 0}, {30, 0}}, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PointD> cubic = fitted(c.run, 8.0);
        ASSERT_EQ(cubic.size(), c.expected.size());
        for (size_t i = 0; i < cubic.size(); ++i) {
            EXPECT_NEAR_TOL(cubic[i].x, c.expected[i].x, 1e-12);
            EXPECT_NEAR_TOL(cubic[i].y, c.expected[i].y, 1e-12);
        }
    }
    // Repeated samples anywhere in a stroke change nothing.
    std::vector<PointD> stroke;
    std::vector<PointD> stuttering;
    for (int i = 0; i <= 40; ++i) {
        const PointD p{i * 2.0, 20.0 * std::sin(i * 0.2)};
        stroke.push_back(p);
        stuttering.push_back(p);
        if (i % 3 == 0)
            stuttering.push_back(p);
    }
    EXPECT_EQ(fitted(stuttering, 0.5), fitted(stroke, 0.5));
}

// The error is a squared distance: with 8, a point sqrt(8) or more off the straight line through
// its neighbours cannot be absorbed by one cubic.
TEST(CurveFitter, AcceptsDeviationsBelowTheSquareRootOfTheError) {
    struct Case {
        double bump;
        size_t cubics;
    };
    for (const Case& c : {Case{2.6, 1}, Case{3.0, 2}}) {
        SCOPED_TRACE(c.bump);
        std::vector<PointD> run;
        for (int i = 0; i <= 10; ++i)
            run.push_back({i * 10.0, i == 5 ? c.bump : 0.0});
        EXPECT_EQ(fitted(run, 8.0).size(), 4 * c.cubics);
    }
}

TEST(CurveFitter, PointsOfOneCubicGiveThatCubic) {
    const EUCubicBezier2d cubic({0, 0}, {0, 60}, {90, 60}, {90, 0});
    std::vector<PointD> run;
    for (int i = 0; i <= 50; ++i) {
        EUPoint2d p;
        cubic.pointAt(i / 50.0, p);
        run.push_back({p._x, p._y});
    }
    const std::vector<PointD> result = fitted(run, 0.01);
    expectChain(result, {0, 0}, {90, 0});
    for (const PointD& p : run) {
        double best = std::numeric_limits<double>::max();
        for (size_t i = 0; i < result.size(); i += 4) {
            const EUCubicBezier2d piece(eu(result[i]), eu(result[i + 1]), eu(result[i + 2]),
                                        eu(result[i + 3]));
            best = std::min(best, piece.distanceToPoint(eu(p)));
        }
        EXPECT_LT(best, 0.1);
    }
}

// Degenerate strokes still give a finite chain from the first to the last point.
TEST(CurveFitter, DegenerateRunsGiveFiniteChains) {
    struct Case {
        const char* name;
        std::vector<PointD> run;
    };
    std::vector<PointD> loop = circleVertices(24, 50);
    loop.push_back(loop.front());
    std::vector<PointD> zigzag;
    for (int i = 0; i < 30; ++i)
        zigzag.push_back({i * 1.0, (i % 2) * 20.0});
    const Case cases[] = {
        {"collinear", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}},
        {"turning straight back", {{0, 0}, {10, 0}, {20, 0}, {10, 0}, {0, 0}}},
        {"closed loop", loop},
        {"zigzag", zigzag},
        {"steps below epsilon between real steps",
         {{0, 0}, {0.0002, 0}, {5, 5}, {5.0003, 5}, {10, 0}, {10, 0.0001}, {15, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PointD> result = fitted(c.run, 1.5);
        expectChain(result, c.run.front(), c.run.back());
    }
}

// A loop whose points all lie behind both end tangents gets no handles: its first cubic shrinks
// to the loop's start point, where Newton steps have no derivative to divide by. They must leave
// the parameters alone, so that the worst point still shows and the loop is split.
TEST(CurveFitter, NewtonStepsWithoutDerivativeKeepTheParameters) {
    const std::vector<PointD> loop = {{0, 0}, {1, 0}, {-20, 5}, {-20, -5}, {1, 0.5}, {0, 0}};
    const double maxError = 21.0; // the collapsed cubic misses by 425, between 21 and 21 squared
    const std::vector<PointD> result = fitted(loop, maxError);
    expectChain(result, loop.front(), loop.back());
    EXPECT_GT(result.size(), 4u);
    for (const PointD& p : loop) {
        double best = std::numeric_limits<double>::max();
        for (size_t k = 0; k < result.size(); k += 4) {
            const EUCubicBezier2d piece(eu(result[k]), eu(result[k + 1]), eu(result[k + 2]),
                                        eu(result[k + 3]));
            best = std::min(best, piece.distanceToPoint(eu(p)));
        }
        EXPECT_LT(best, std::sqrt(maxError));
    }
}

// Long strokes are fitted whole.
TEST(CurveFitter, LongRunIsFittedToItsLastPoint) {
    std::vector<PointD> run;
    for (int i = 0; i < 2500; ++i)
        run.push_back({i * 0.5, 40.0 * std::sin(i * 0.01)});
    const std::vector<PointD> result = fitted(run, 1.0);
    expectChain(result, run.front(), run.back());
    for (int i = 0; i < 2500; i += 97) {
        SCOPED_TRACE(i);
        double best = std::numeric_limits<double>::max();
        for (size_t k = 0; k < result.size(); k += 4) {
            const EUCubicBezier2d piece(eu(result[k]), eu(result[k + 1]), eu(result[k + 2]),
                                        eu(result[k + 3]));
            best = std::min(best, piece.distanceToPoint(eu(run[static_cast<size_t>(i)])));
        }
        EXPECT_LT(best, 1.0);
    }
}

TEST(PlatformPathCurveFitting, PointFitBuildsMoveAndCurves) {
    EXPECT_FALSE(bezierPathPointFit({}, 8.0));
    const std::vector<pf::Point> points = {{0, 0}, {30, 0}};
    const std::optional<pf::PlatformPath> path = bezierPathPointFitNSArray(points, 8.0);
    ASSERT_TRUE(path);
    EXPECT_EQ(kinds(*path), "MC");
    EXPECT_EQ(path->elementAt(1).points[0], PointD(10, 0));
    EXPECT_EQ(path->elementAt(1).points[1], PointD(20, 0));
    EXPECT_EQ(path->elementAt(1).points[2], PointD(30, 0));

    // Fewer than three elements come back unchanged.
    const pf::PlatformPath segment = polygon({{0, 0}, {5, 5}}, false);
    const pf::PlatformPath fitted = curveFitPath(segment, 1.0f);
    EXPECT_EQ(fitted.elements(), segment.elements());
}

// Each side of a square is a run of one segment between corners and stays straight.
TEST(PlatformPathCurveFitting, SquareKeepsItsCorners) {
    const std::vector<PointD> corners = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    std::vector<PointD> returning = corners;
    returning.push_back({0, 0});
    for (const pf::PlatformPath& square : {polygon(corners, true), polygon(returning, true)}) {
        SCOPED_TRACE(kinds(square));
        const pf::PlatformPath result = bezierpathSmartCurveFit(square, 0.1f, std::numbers::pi / 6);
        EXPECT_EQ(result.elements(), square.elements());
    }
}

// The caller's set-up for smoothing a boolean result: error min(w, h) / 1000, threshold pi/6.
TEST(PlatformPathCurveFitting, PolygonalCircleBecomesCurvesWithinTheError) {
    const std::vector<PointD> vertices = circleVertices(72, 100);
    pf::PlatformPath circle = polygon(vertices, true);
    circle.setWindingRule(pf::WindingRule::EvenOdd);
    const float error = 0.2f;
    const pf::PlatformPath result = bezierpathSmartCurveFit(circle, error, std::numbers::pi / 6);

    const std::string structure = kinds(result);
    EXPECT_EQ(structure.front(), 'M');
    EXPECT_EQ(structure.back(), 'Z');
    EXPECT_EQ(structure.find('L'), std::string::npos);
    EXPECT_LT(result.elementCount(), 20);
    EXPECT_EQ(result.elementAt(0).points[0], vertices.front());
    EXPECT_EQ(result.windingRule(), pf::WindingRule::EvenOdd);
    for (const PointD& vertex : vertices)
        EXPECT_LT(distanceToPath(result, vertex), std::sqrt(error));
    // Between the vertices the curves follow the circle, not the chords.
    for (const pf::PathElement& element : result.elements()) {
        if (element.type == PathElementType::CurveTo) {
            EXPECT_NEAR_TOL(std::hypot(element.points[2].x, element.points[2].y), 100.0, 0.5);
        }
    }
}

TEST(PlatformPathCurveFitting, CornersFromTheRawTurnAngle) {
    struct Case {
        const char* name;
        double direction; // +1 heading right, -1 heading left
        const char* structure;
    };
    // Heading right, the small wiggles are no corners; heading left, every direction's angle
    // flips between about pi and -pi, so every vertex counts as a corner and stays.
    const Case cases[] = {
        {"heading right", 1.0, "MC"},
        {"heading left", -1.0, "MLLLLLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PointD> vertices;
        for (int i = 0; i <= 6; ++i)
            vertices.push_back({c.direction * i * 10.0, (i % 2) ? 0.2 : -0.2});
        const pf::PlatformPath result =
            bezierpathSmartCurveFit(polygon(vertices, false), 1.0f, std::numbers::pi / 6);
        EXPECT_EQ(kinds(result).substr(0, std::string(c.structure).size()), c.structure);
        EXPECT_EQ(*result.currentPoint(), vertices.back());
    }
}

TEST(PlatformPathCurveFitting, RunsAroundCurvesMovesAndOpenEnds) {
    // An open last subpath reaches the result; a subpath ending in a corner leaves no stale
    // point for the next one; a run after a curve starts at the curve's end.
    pf::PlatformPath path;
    path.moveTo({0, 0});
    path.lineTo({10, 0});
    path.lineTo({10, 10}); // a corner, then a move
    path.moveTo({50, 0});
    path.curveTo({60, 0}, {50, 5}, {60, 5});
    std::vector<PointD> wave;
    for (int i = 1; i <= 20; ++i) {
        wave.push_back({60.0 + i * 5.0, 10.0 * std::sin(i * 0.3)});
        path.lineTo(wave.back());
    }
    const pf::PlatformPath result = bezierpathSmartCurveFit(path, 0.5f, std::numbers::pi / 6);

    const std::string structure = kinds(result);
    ASSERT_EQ(structure.substr(0, 6), "MLLMCC");
    EXPECT_EQ(result.elementAt(4).points[2], PointD(60, 0));
    EXPECT_EQ(*result.currentPoint(), wave.back());
    for (int i = 5; i < result.elementCount(); ++i) {
        for (const PointD& p : result.elementAt(i).points)
            EXPECT_GE(p.x, 59.0);
    }
    // The run after the curve is fitted from the curve's end, first segment included.
    std::vector<PointD> run = {{60, 0}};
    run.insert(run.end(), wave.begin(), wave.end());
    const pf::PlatformPath expected = *bezierPathPointFit(run, 0.5);
    ASSERT_EQ(result.elementCount(), 5 + expected.elementCount() - 1);
    for (int i = 1; i < expected.elementCount(); ++i)
        EXPECT_EQ(result.elementAt(4 + i), expected.elementAt(i));
}

// An open subpath whose last vertex turns no corner towards its start still reaches the result.
TEST(PlatformPathCurveFitting, OpenArcIsFittedToItsEnd) {
    std::vector<PointD> arc = circleVertices(72, 100);
    arc.resize(69); // 340 degrees
    const pf::PlatformPath result =
        bezierpathSmartCurveFit(polygon(arc, false), 0.2f, std::numbers::pi / 6);
    EXPECT_EQ(kinds(result).substr(0, 2), "MC");
    EXPECT_EQ(*result.currentPoint(), arc.back());
    for (const PointD& vertex : arc)
        EXPECT_LT(distanceToPath(result, vertex), std::sqrt(0.2));
}

// The distance from the point to the polyline through `vertices` (closed back to the first).
double distanceToPolyline(const std::vector<PointD>& vertices, bool closed, PointD point) {
    double best = std::numeric_limits<double>::max();
    const size_t segments = closed ? vertices.size() : vertices.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const EUSegment2d segment(eu(vertices[i]), eu(vertices[(i + 1) % vertices.size()]));
        best = std::min(best, euDistancePointToSegment(eu(point), segment));
    }
    return best;
}

// The path's outline sampled densely: 512 points on every curve and line.
std::vector<PointD> outlineSamples(const pf::PlatformPath& path) {
    std::vector<PointD> samples;
    PointD current;
    PointD start;
    const auto line = [&](PointD to) {
        for (int i = 0; i <= 512; ++i)
            samples.push_back({current.x + (to.x - current.x) * i / 512.0,
                               current.y + (to.y - current.y) * i / 512.0});
    };
    for (const pf::PathElement& element : path.elements()) {
        switch (element.type) {
        case PathElementType::MoveTo:
            current = start = element.points[0];
            samples.push_back(current);
            continue;
        case PathElementType::LineTo:
            line(element.points[0]);
            break;
        case PathElementType::CurveTo: {
            const EUCubicBezier2d cubic(eu(current), eu(element.points[0]), eu(element.points[1]),
                                        eu(element.points[2]));
            for (int i = 0; i <= 512; ++i) {
                EUPoint2d p;
                cubic.pointAt(i / 512.0, p);
                samples.push_back({p._x, p._y});
            }
            break;
        }
        case PathElementType::ClosePath:
            line(start);
            current = start;
            continue;
        }
        current = element.endPoint();
    }
    return samples;
}

// Four to seven points turning by less than the corner threshold at each vertex, with steps
// from a hundredth to a hundred times each other: runs a cubic matches exactly at its few
// points by swinging far between them.
std::vector<std::vector<PointD>> gentleShortRuns() {
    std::mt19937 random(75);
    std::uniform_real_distribution<double> turn(-0.5, 0.5);
    std::uniform_real_distribution<double> logStep(std::log(0.05), std::log(50.0));
    std::vector<std::vector<PointD>> runs;
    for (int r = 0; r < 200; ++r) {
        std::vector<PointD> run = {{0, 0}};
        double heading = turn(random) * 6;
        const int count = 4 + r % 4;
        for (int i = 1; i < count; ++i) {
            heading += turn(random);
            const double step = std::exp(logStep(random));
            run.push_back(
                {run.back().x + step * std::cos(heading), run.back().y + step * std::sin(heading)});
        }
        runs.push_back(run);
    }
    return runs;
}

// A hand-drawn stroke as the smooth-curve tool records it: pointer positions with a tremor,
// kept 2 apart, along a loose S.
std::vector<PointD> freehandStroke() {
    std::mt19937 random(4122);
    std::normal_distribution<double> tremor(0.0, 0.6);
    std::vector<PointD> stroke;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0;
        const PointD p{300 * t + tremor(random),
                       80 * std::sin(2 * std::numbers::pi * t) + 30 * t * t + tremor(random)};
        if (!stroke.empty() && std::hypot(p.x - stroke.back().x, p.y - stroke.back().y) < 2.0)
            stroke.back() = p;
        else
            stroke.push_back(p);
    }
    return stroke;
}

// A rounded rectangle flattened as shapes are for the booleans: long straight edges running
// into flattened quarter circles with no corner between them.
std::vector<PointD> flattenedRoundedRectangle() {
    QPainterPath painter;
    painter.addRoundedRect(10, 10, 300, 120, 24, 24);
    const pf::PlatformPath rounded = pf::PlatformPath::fromQPainterPath(painter);
    const pf::PlatformPath flat = rounded.flattened(0.1);
    std::vector<PointD> vertices;
    for (const pf::PathElement& element : flat.elements())
        if (element.type != PathElementType::ClosePath &&
            (vertices.empty() || !(vertices.back() == element.endPoint())))
            vertices.push_back(element.endPoint());
    if (vertices.front() == vertices.back())
        vertices.pop_back();
    return vertices;
}

std::vector<PointD> widened(const pw::Contour& contour) {
    return {contour.begin(), contour.end()};
}

// Every fitted piece stays within the tolerance of the polyline it was fitted to, between its
// points as much as at them, and every point stays within the tolerance of the fitted outline.
TEST(CurveFitting, FittedOutlinesStayWithinTheToleranceOfTheirPolylineEverywhere) {
    struct Case {
        std::string name;
        std::vector<PointD> polyline;
        bool closed;
        double maxError; // compared with squared distances: the tolerance is its square root
    };
    std::vector<Case> cases = {
        // Smoothed as the booleans smooth a result: an error of min(width, height) / 1000.
        {"a steep run of four points", {{0, 0}, {1, 6}, {4, 11}, {6, 17}}, true, 0.006},
        {"a flattened rounded rectangle", flattenedRoundedRectangle(), true, 0.12},
        {"a freehand stroke", freehandStroke(), false, 8.0},
        {"a flattened circle", circleVertices(90, 40), true, 0.08},
        {"a gentle zigzag", {{0, 0}, {10, 1}, {20, 0}, {30, 1}, {40, 0}, {50, 1}}, false, 0.01},
    };
    // The intersection of two quadrilaterals that once grew to millions of units when smoothed.
    const pw::ContourArray a = {{{6, 7}, {2, 18}, {19, 10}, {10, 9}}};
    const pw::ContourArray b = {{{9, 7}, {1, 10}, {19, 11}, {7, 8}}};
    const std::optional<pw::ContourArray> both =
        plBooleans::booleanOperation(plBooleans::kIntersect, a, {b});
    ASSERT_TRUE(both && !both->empty());
    for (const pw::Contour& contour : *both)
        cases.push_back(
            {"a piece of two intersected quadrilaterals", widened(contour), true, 0.001});
    int r = 0;
    for (const std::vector<PointD>& run : gentleShortRuns())
        cases.push_back({"gentle short run " + std::to_string(r++), run, false, 0.0025});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double tolerance = std::sqrt(c.maxError);
        // An open run is fitted whole as the drawing tools fit it, a closed outline between
        // its corners as the booleans' results are.
        const pf::PlatformPath result =
            c.closed ? bezierpathSmartCurveFit(polygon(c.polyline, true), float(c.maxError),
                                               float(std::numbers::pi / 6))
                     : *bezierPathPointFit(c.polyline, c.maxError);
        const std::vector<PointD> samples = outlineSamples(result);
        double strayed = 0;
        for (const PointD& sample : samples)
            strayed = std::max(strayed, distanceToPolyline(c.polyline, c.closed, sample));
        // Float points of the smart fit's path round by up to a few units in the last place.
        EXPECT_LE(strayed, tolerance * 1.0001 + 1e-5) << "the fitted outline leaves its polyline";
        double missed = 0;
        for (const PointD& vertex : c.polyline)
            missed = std::max(missed, distanceToPolyline(samples, false, vertex));
        EXPECT_LE(missed, tolerance * 1.01 + 1e-5) << "a point is left behind by the outline";
    }
}

// The straight edges of a rounded rectangle stay straight when it is smoothed: the curve
// between its arcs does not bow away from the edge it replaces.
TEST(CurveFitting, StraightEdgesBetweenArcsStayStraight) {
    const std::vector<PointD> vertices = flattenedRoundedRectangle();
    const pf::PlatformPath result =
        bezierpathSmartCurveFit(polygon(vertices, true), 0.12f, float(std::numbers::pi / 6));
    for (const PointD& p : outlineSamples(result)) {
        // Along the long edges, clear of the arcs, every point lies on the edge's line.
        if (p.x > 36 && p.x < 284) {
            SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
            EXPECT_NEAR_TOL(std::min(std::abs(p.y - 10), std::abs(p.y - 130)), 0.0, 1e-4);
        }
    }
}

} // namespace
