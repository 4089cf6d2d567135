// KVBezierPath: outline hit tests, nearest node and outline point, rectangle crossing.
#include "geometry/KVBezierPath.h"

#include "tests/geometry/PathFixtures.h"
#include "tests/support/TestSupport.h"

#include <optional>

namespace {

using pf::Point;

// A curve from (0, 0) to (100, 0) pulled up to y = 150 by both control points at (50, 200).
constexpr const char* kTallCurve = "M 0 0 C 50 200 50 200 100 0 ";
// A curve folded back on itself, its first handle on its start; from the point below, the samples
// along it are nearest at a foot 4.05 away, the nearest point lies 0.10 away.
constexpr const char* kFoldedCurve = "M 23.22 -45.40 C 23.22 -45.40 2.81 21.08 30.77 -46.09 ";
constexpr Point kBesideTheFold{21.90f, -25.89f};

TEST(KVBezierPathHitTesting, PickMeasuresTheOutlineOnly) {
    const struct {
        const char* name;
        const char* path;
        Point point;
        float gravity;
        bool hit;
    } cases[] = {
        {"distance 3 equal to the gravity misses", "M 0 0 L 100 0 ", {50, 3}, 3.0f, false},
        {"distance 3 within 3.5 hits", "M 0 0 L 100 0 ", {50, 3}, 3.5f, true},
        {"beyond the end: distance to the end point", "M 0 0 L 100 0 ", {103, 0}, 4.0f, true},
        {"an open end is not joined back", "M 0 0 L 100 0 L 100 100 L 0 20 ", {1, 10}, 2.0f, false},
        {"a closing segment 20 long is part of the outline",
         "M 0 0 L 100 0 L 100 100 L 0 20 Z ",
         {1, 10},
         2.0f,
         true},
        {"the middle of a closed shape misses",
         "M 0 0 L 100 0 L 100 100 L 0 100 Z ",
         {50, 50},
         10.0f,
         false},
        {"moves only", "M 0 0 M 10 10 ", {10, 10}, 5.0f, false},
        {"empty", "", {0, 0}, 5.0f, false},
        {"near the curve's top", kTallCurve, {50, 152}, 3.0f, true},
        {"near the control point, far from the curve", kTallCurve, {50, 195}, 10.0f, false},
        {"beside a fold", kFoldedCurve, kBesideTheFold, 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromString(c.path).pick(c.point, c.gravity), c.hit);
    }
}

TEST(KVBezierPathHitTesting, NearlyClosedSubpathAddsNoClosingPiece) {
    // The last node lies 0.005 from the start: the close adds nothing to measure.
    const KVBezierPath nearlyClosed = fromString("M 0 0 L 10 0 L 0 0.005 Z ");
    const KVBezierPath open = fromString("M 0 0 L 10 0 L 0 0.005 ");
    EXPECT_DOUBLE_EQ(nearlyClosed.length(), open.length());
}

TEST(KVBezierPathHitTesting, NearestNodeIsNeverAControlPoint) {
    const struct {
        const char* name;
        const char* path;
        Point point;
        Point node;
    } cases[] = {
        // Both end nodes lie at the same distance: the earlier element wins.
        {"control point nearest, tie between the ends", kTallCurve, {50, 195}, {0, 0}},
        {"tie between a line's nodes", "M 0 0 L 10 0 ", {5, 1}, {0, 0}},
        {"strictly nearer later node", "M 0 0 L 10 0 L 10 10 Z ", {9, 9}, {10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromString(c.path).nearestPathPoint(c.point), std::optional<Point>(c.node));
    }
    EXPECT_EQ(fromString("").nearestPathPoint({1, 1}), std::nullopt);
    KVBezierPath closesOnly;
    closesOnly.closePath();
    EXPECT_EQ(closesOnly.nearestPathPoint({1, 1}), std::nullopt);
}

TEST(KVBezierPathHitTesting, ProjectionFindsTheNearestOutlinePoint) {
    const struct {
        const char* name;
        const char* path;
        Point point;
        Point nearest;
        double tolerance;
    } cases[] = {
        {"inside the segment", "M 0 0 L 10 0 ", {5, 5}, {5, 0}, 0.0},
        {"before the start", "M 0 0 L 10 0 ", {-3, 4}, {0, 0}, 0.0},
        {"on the closing segment", "M 0 0 L 10 0 L 10 10 Z ", {3, 5}, {4, 4}, 1e-6},
        {"the curve's top", kTallCurve, {50, 190}, {50, 150}, 1e-3},
        {"beside a fold", kFoldedCurve, kBesideTheFold, {21.9899f, -25.8481f}, 1e-3},
        {"empty path", "", {7, 7}, {0, 0}, 0.0},
        // Both pieces lie 5 away; the later one's box is nearer (3.6) and is projected first.
        {"a tie goes to the earlier piece", "M -1 5 L 1 5 M 3 4 L 6 2 ", {0, 0}, {0, 5}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Point nearest = fromString(c.path).projectPointOnPath(c.point);
        EXPECT_NEAR_TOL(nearest.x, c.nearest.x, c.tolerance);
        EXPECT_NEAR_TOL(nearest.y, c.nearest.y, c.tolerance);
    }
}

TEST(KVBezierPathHitTesting, ProjectionTakesTheNearestOfManyCurves) {
    // Pieces far from the point are skipped by their control boxes; the answer must not change.
    KVBezierPath wave;
    wave.moveToPoint({0, 0});
    for (int i = 0; i < 50; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        wave.curveToPoint({x + 10, 0}, {x + 3, 8}, {x + 7, 8});
    }
    const Point nearest = wave.projectPointOnPath({255, 20});
    EXPECT_NEAR_TOL(nearest.x, 255.0, 1e-3);
    EXPECT_NEAR_TOL(nearest.y, 6.0, 1e-3);
}

TEST(KVBezierPathHitTesting, InsideMeansTheOutlineCrossesTheBorder) {
    const char* triangle = "M 0 0 L 10 0 L 10 10 Z ";
    const struct {
        const char* name;
        const char* path;
        pf::Rect rect;
        bool crosses;
    } cases[] = {
        {"rectangle holding the whole shape", triangle, {-5, -5, 20, 20}, false},
        {"rectangle far away", triangle, {50, 50, 5, 5}, false},
        {"left edge crossed by a line", triangle, {5, -2, 10, 4}, true},
        // The diagonal is the closing segment; nothing else reaches this rectangle.
        {"only the closing edge crosses", triangle, {4, 3, 2, 2}, true},
        {"a curve crosses the side edges", kTallCurve, {40, 130, 20, 30}, true},
        {"a curve passes above", kTallCurve, {40, 0, 20, 100}, false},
        {"empty path", "", {-5, -5, 20, 20}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromString(c.path).inside(c.rect), c.crosses);
    }
}

} // namespace
