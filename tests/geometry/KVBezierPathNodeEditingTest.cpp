// KVBezierPath node editing: free ends, sharp and smooth nodes, handles, spans, joins.
#include "geometry/KVBezierPath.h"

#include "geometry/EUCubicBezier2d.h"
#include "tests/geometry/PathFixtures.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using pf::Point;

std::string text(const std::optional<KVBezierPath>& path) {
    return path ? path->stringPathDescription() : "none";
}

// Subpath by subpath: the edit of a compound path equals the edits of its parts, appended.
KVBezierPath appended(const std::vector<KVBezierPath>& parts) {
    KVBezierPath path;
    for (const KVBezierPath& part : parts)
        path.appendBezierPath(part);
    return path;
}

constexpr const char* kRectangle = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
constexpr const char* kSecondRectangle = "M 20 0 L 40 0 L 40 10 L 20 10 Z";

TEST(KVBezierPathNodeEditing, EndPoints) {
    struct Case {
        const char* name;
        const char* path;
        std::vector<Point> ends;
    };
    const Case cases[] = {
        {"closed rectangle", kRectangle, {}},
        {"rectangle closed by its last line", "M 0 0 L 10 0 L 10 10 L 0 10 L 0 0", {}},
        {"open polyline", "M 0 0 L 10 0 L 10 10", {{0, 0}, {10, 10}}},
        {"two open polylines",
         "M 0 0 L 10 0 L 10 10 M 20 0 L 30 0",
         {{0, 0}, {10, 10}, {20, 0}, {30, 0}}},
        // The second polyline starts within epsilon of the first one's end: no free end there.
        {"touching polylines", "M 0 0 L 10 0 M 10.0005 0 L 20 0", {{0, 0}, {20, 0}}},
        // A start within epsilon of two distinct ends counts for the first of them only.
        {"near two ends",
         "M 0 0 L 10 0 M 0.0015 0 L 10 10 M 0.00075 0 L 0 10",
         {{10, 0}, {0.0015f, 0}, {10, 10}, {0, 10}}},
        {"closed and open", "M 0 0 L 10 0 L 10 10 Z M 20 0 C 20 5 30 5 30 0", {{20, 0}, {30, 0}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromString(c.path).endPoints(), c.ends);
    }
}

TEST(KVBezierPathNodeEditing, SharpenPoint) {
    struct Case {
        const char* name;
        const char* path;
        int node;
        const char* expected;
    };
    const Case cases[] = {
        {"polygon", kRectangle, 2, "M 0 0 L 10 0 L 10 10 L 0 10 Z "},
        // Only the right span's first handle moves onto the node.
        {"first node of an open curve path", "M 0 0 C 0 5 5 5 5 0 C 5 -5 10 -5 10 0", 0,
         "M 0 0 C 0 0 5 5 5 0 C 5 -5 10 -5 10 0 "},
        {"inner node of an open curve path", "M 0 0 C 0 5 5 5 5 0 C 5 -5 10 -5 10 0", 1,
         "M 0 0 C 0 5 5 0 5 0 C 5 0 10 -5 10 0 "},
        {"start node of a closed curve", "M 0 0 C 0 5 10 5 10 0 C 10 -5 0 -5 0 0 Z", 0,
         "M 0 0 C 0 0 10 5 10 0 C 10 -5 0 0 0 0 Z "},
        {"unknown node", "M 0 0 C 0 5 5 5 5 0", 5, "M 0 0 C 0 5 5 5 5 0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromString(c.path).bezierPathBySharpenPoint(c.node).stringPathDescription(),
                  c.expected);
    }
}

TEST(KVBezierPathNodeEditing, SmoothPoint) {
    struct Case {
        const char* name;
        const char* path;
        int node;
        const char* expected;
    };
    const Case cases[] = {
        // Both neighbours become curves; the handles at the node follow the mean chord
        // direction (1, 1)/sqrt 2, each a third of its chord long; the far handles sit at thirds.
        {"inner corner of a polyline", "M 0 0 L 30 0 L 30 30", 1,
         "M 0 0 C 10 0 22.9289 -7.07107 30 0 C 37.0711 7.07107 30 20 30 30 "},
        {"first node of a polyline", "M 0 0 L 30 0 L 30 30", 0, "none"},
        {"last node of a polyline", "M 0 0 L 30 0 L 30 30", 2, "none"},
        {"unknown node", "M 0 0 L 30 0 L 30 30", 7, "none"},
        // A zero-length span has no direction: the handles follow the other chord.
        {"after a zero-length span", "M 0 0 L 30 0 L 30 0 L 30 30", 2,
         "M 0 0 L 30 0 C 30 0 30 0 30 0 C 30 10 30 20 30 30 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(fromString(c.path).bezierPathBySmoothingPoint(c.node)), c.expected);
    }
}

TEST(KVBezierPathNodeEditing, SmoothingPathSmoothsEveryInnerNode) {
    const KVBezierPath polyline = fromString("M 0 0 L 30 0 L 30 30 L 60 30");
    const KVBezierPath smoothed = polyline.bezierPathBySmoothingPath();
    ASSERT_EQ(smoothed.elementCount(), 4);
    EXPECT_TRUE(smoothed.isSmooth(1));
    EXPECT_TRUE(smoothed.isSmooth(2));
    // The ends stay where they were, with their handles on the chord at a third.
    EXPECT_EQ(smoothed.startPoint(), Point(0, 0));
    EXPECT_EQ(smoothed.endPoint(), Point(60, 30));
    EXPECT_EQ(smoothed.elements()[1].points[0], Point(10, 0));
    EXPECT_EQ(smoothed.elements()[3].points[1], Point(50, 30));

    const KVBezierPath rectangle = fromString(kRectangle).bezierPathBySmoothingPath();
    EXPECT_EQ(rectangle.stringPathDescription().substr(0, 6), "M 0 0 ");
    for (int node = 0; node < 4; ++node) {
        SCOPED_TRACE(node);
        EXPECT_TRUE(rectangle.isSmooth(node));
    }
    EXPECT_TRUE(rectangle.isClosed());

    // No node has spans on both sides: the path comes back as it was, although the span form
    // alone would turn its retracted curve into a line.
    for (const char* unchanged : {"M 0 0 C 0 0 10 0 10 0", "M 5 5", ""}) {
        SCOPED_TRACE(unchanged);
        EXPECT_EQ(fromString(unchanged).bezierPathBySmoothingPath(), fromString(unchanged));
    }
}

// Every node of every subpath is edited: a compound path gives what its subpaths give alone.
TEST(KVBezierPathNodeEditing, WholePathEditsReachEverySubpathOfACompoundPath) {
    KVBezierPath twoOvals = KVBezierPath::bezierPathWithOvalInRect({0, 0, 20, 10});
    twoOvals.appendBezierPathWithOvalInRect({30, 0, 10, 20});
    const KVBezierPath rectangles[] = {fromString(kRectangle), fromString(kSecondRectangle)};
    const KVBezierPath ovals[] = {KVBezierPath::bezierPathWithOvalInRect({0, 0, 20, 10}),
                                  KVBezierPath::bezierPathWithOvalInRect({30, 0, 10, 20})};
    const KVBezierPath twoRectangles = appended({rectangles[0], rectangles[1]});

    struct Case {
        const char* name;
        KVBezierPath compound;
        std::vector<KVBezierPath> parts;
    };
    const KVBezierPath smoothRectangles[] = {rectangles[0].bezierPathBySmoothingPath(),
                                             rectangles[1].bezierPathBySmoothingPath()};
    const Case cases[] = {
        {"two rectangles", twoRectangles, {rectangles[0], rectangles[1]}},
        {"two ovals", twoOvals, {ovals[0], ovals[1]}},
        {"smoothed rectangles",
         appended({smoothRectangles[0], smoothRectangles[1]}),
         {smoothRectangles[0], smoothRectangles[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.compound.bezierPathBySmoothingPath(),
                  appended({c.parts[0].bezierPathBySmoothingPath(),
                            c.parts[1].bezierPathBySmoothingPath()}));
        EXPECT_EQ(c.compound.bezierPathBySharpeningPath(),
                  appended({c.parts[0].bezierPathBySharpeningPath(),
                            c.parts[1].bezierPathBySharpeningPath()}));
    }

    // Concretely: all eight corners of the two rectangles come out smooth, and sharpening the
    // smoothed pair retracts every handle.
    const KVBezierPath smoothed = twoRectangles.bezierPathBySmoothingPath();
    ASSERT_EQ(smoothed.elementCount(), 12);
    for (int node : {0, 1, 2, 3, 6, 7, 8, 9}) {
        SCOPED_TRACE(node);
        EXPECT_TRUE(smoothed.isSmooth(node));
    }
    const KVBezierPath sharpened = smoothed.bezierPathBySharpeningPath();
    for (const KVPathElement& element : sharpened.elements()) {
        if (element.type != KVCurveToElement)
            continue;
        const bool retracted = element.points[1] == element.points[2];
        EXPECT_TRUE(retracted);
    }
}

TEST(KVBezierPathNodeEditing, HandleLengthsChangeByFivePercent) {
    const KVBezierPath path = fromString("M 0 0 C 0 20 30 40 30 0 L 40 0");
    struct Case {
        const char* name;
        KVBezierPath result;
        double factor;
    };
    const Case cases[] = {
        {"more", path.bezierPathBySmoothingMore(), 1.05},
        {"less", path.bezierPathBySmoothingLess(), 0.95},
        // Not the identity: 1.05 x 0.95.
        {"more then less", path.bezierPathBySmoothingMore().bezierPathBySmoothingLess(), 0.9975},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.result.elementCount(), 3);
        const KVPathElement& curve = c.result.elements()[1];
        EXPECT_NEAR_TOL(curve.points[0].x, 0.0, 1e-6);
        EXPECT_NEAR_TOL(curve.points[0].y, 20.0 * c.factor, 1e-4);
        EXPECT_NEAR_TOL(curve.points[1].x, 30.0, 1e-6);
        EXPECT_NEAR_TOL(curve.points[1].y, 40.0 * c.factor, 1e-4);
        EXPECT_EQ(curve.points[2], Point(30, 0));
        EXPECT_EQ(c.result.elements()[2], path.elements()[2]);
    }
    // A handle of zero length stays on its node.
    const KVBezierPath retracted = fromString("M 0 0 C 0 0 30 40 30 0");
    const KVBezierPath smoothedMore = retracted.bezierPathBySmoothingMore();
    EXPECT_EQ(smoothedMore.elements()[1].points[0], Point(0, 0));
}

TEST(KVBezierPathNodeEditing, AddingPoint) {
    struct Case {
        const char* name;
        const char* path;
        Point click;
        const char* expected;
    };
    const Case cases[] = {
        {"middle of a segment", "M 0 0 L 10 0", {5, 0}, "M 0 0 L 5 0 L 10 0 "},
        // The new node sits at the click's projection, not at its distance from the start.
        {"beside a segment", "M 0 0 L 10 0", {4, 3}, "M 0 0 L 4 0 L 10 0 "},
        {"beside a slanted segment", "M 0 0 L 10 10", {0, 10}, "M 0 0 L 5 5 L 10 10 "},
        {"over the end of a segment", "M 0 0 L 10 0", {10, 3}, "none"},
        {"before the start of a segment", "M 0 0 L 10 0", {-4, 0}, "none"},
        {"on the closing side", kRectangle, {0, 5}, "M 0 0 L 10 0 L 10 10 L 0 10 L 0 5 Z "},
        // The first of equally near spans takes the node.
        {"between two spans",
         "M 0 0 L 10 0 M 0 10 L 10 10",
         {5, 5},
         "M 0 0 L 5 0 L 10 0 M 0 10 L 10 10 "},
        {"straight curve",
         "M 0 0 C 10 0 20 0 30 0",
         {15, 2},
         "M 0 0 C 5 0 10 0 15 0 C 20 0 25 0 30 0 "},
        {"over the end of a curve", "M 0 0 C 10 0 20 0 30 0", {31, 0}, "none"},
        {"empty", "", {0, 0}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(fromString(c.path).bezierPathByAddingPoint(c.click)), c.expected);
    }
}

TEST(KVBezierPathNodeEditing, AddingPointOnACurveKeepsItsShape) {
    const KVBezierPath path = fromString("M 0 0 C 0 30 40 30 40 0");
    const EUCubicBezier2d original({0, 0}, {0, 30}, {40, 30}, {40, 0});
    const std::optional<KVBezierPath> split = path.bezierPathByAddingPoint({10, 30});
    ASSERT_TRUE(split);
    ASSERT_EQ(split->elementCount(), 3);
    const KVPathElement& first = split->elements()[1];
    const KVPathElement& second = split->elements()[2];
    const EUPoint2d node = euPointFromNSPoint(first.points[2]);
    EXPECT_NEAR_TOL(original.distanceToPoint(node), 0.0, 1e-4);
    EXPECT_NEAR_TOL(EUPoint2d::distance(node, {10, 30}), original.distanceToPoint({10, 30}), 1e-4);
    // Each half lies on the original curve.
    const EUCubicBezier2d halves[] = {
        {{0, 0}, euPointFromNSPoint(first.points[0]), euPointFromNSPoint(first.points[1]), node},
        {node, euPointFromNSPoint(second.points[0]), euPointFromNSPoint(second.points[1]),
         euPointFromNSPoint(second.points[2])}};
    for (const EUCubicBezier2d& half : halves) {
        for (double t = 0.0; t <= 1.0; t += 0.125) {
            EUPoint2d p;
            half.pointAt(t, p);
            EXPECT_NEAR_TOL(original.distanceToPoint(p), 0.0, 1e-3);
        }
    }
}

TEST(KVBezierPathNodeEditing, RemovingSpanNearPoint) {
    struct Case {
        const char* name;
        const char* path;
        Point click;
        const char* expected;
    };
    const Case cases[] = {
        // The closed triangle opens at the removed side: from its end round to its start.
        {"closed triangle", "M 0 0 L 10 0 L 5 10 Z", {5, -1}, "M 10 0 L 5 10 L 0 0 "},
        {"triangle's closing side", "M 0 0 L 10 0 L 5 10 Z", {1, 5}, "M 0 0 L 10 0 L 5 10 "},
        // An open path falls in two, the part after the removed span first.
        {"open polyline", "M 0 0 L 10 0 L 10 10 L 20 10", {10, 5}, "M 10 10 L 20 10 M 0 0 L 10 0 "},
        {"one span", "M 0 0 L 10 0", {5, 0}, "none"},
        {"empty", "", {5, 0}, "none"},
        // Other subpaths keep their place and shape; the edited one opens as one path.
        {"second of two rectangles",
         "M 0 0 L 10 0 L 10 10 L 0 10 Z M 20 0 L 40 0 L 40 10 "
         "L 20 10 Z",
         {41, 5},
         "M 0 0 L 10 0 L 10 10 L 0 10 Z M 40 10 L 20 10 L 20 0 L 40 0 "},
        {"first of two rectangles",
         "M 0 0 L 10 0 L 10 10 L 0 10 Z M 20 0 L 40 0 L 40 10 "
         "L 20 10 Z",
         {5, 11},
         "M 0 10 L 0 0 L 10 0 L 10 10 M 20 0 L 40 0 L 40 10 L 20 10 Z "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(fromString(c.path).bezierPathByRemovingElementNearPoint(c.click)),
                  c.expected);
    }

    KVBezierPath evenOdd = fromString("M 0 0 L 10 0 L 5 10 Z");
    evenOdd.setWindingRule(KVEvenOddWindingRule);
    EXPECT_EQ(evenOdd.bezierPathByRemovingElementNearPoint({5, -1})->windingRule(),
              KVEvenOddWindingRule);
}

TEST(KVBezierPathNodeEditing, JoiningPaths) {
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        Point at;
        const char* expected;
    };
    const char* joined = "M 0 0 L 10 0 L 10 10 ";
    const Case cases[] = {
        {"end meets start", "M 0 0 L 10 0", "M 10 0 L 10 10", {10, 0}, joined},
        {"start meets end", "M 10 0 L 10 10", "M 0 0 L 10 0", {10, 0}, joined},
        {"ends meet", "M 0 0 L 10 0", "M 10 10 L 10 0", {10, 0}, joined},
        {"starts meet", "M 10 0 L 0 0", "M 10 0 L 10 10", {10, 0}, joined},
        {"within 0.01 of the point", "M 0 0 L 10 0", "M 10 0 L 10 10", {10.005f, 0}, joined},
        {"curves",
         "M 0 0 C 0 5 10 5 10 0",
         "M 10 0 C 10 -5 20 -5 20 0",
         {10, 0},
         "M 0 0 C 0 5 10 5 10 0 C 10 -5 20 -5 20 0 "},
        // The other subpaths follow, those of the first path first.
        {"with other subpaths",
         "M 50 50 L 60 50 M 0 0 L 10 0",
         "M 10 0 L 10 10 M 20 20 L 30 20",
         {10, 0},
         "M 0 0 L 10 0 L 10 10 M 50 50 L 60 50 M 20 20 L 30 20 "},
        {"free end of only one path", "M 0 0 L 10 0", "M 11 0 L 10 10", {10, 0}, "none"},
        {"closed subpath at the point", kRectangle, "M 10 0 L 20 0", {10, 0}, "none"},
        {"point on neither", "M 0 0 L 10 0", "M 10 0 L 10 10", {5, 0}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            text(KVBezierPath::bezierPathByJoiningPath(fromString(c.a), fromString(c.b), c.at)),
            c.expected);
    }
}

} // namespace
