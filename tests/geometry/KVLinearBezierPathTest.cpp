// KVLinearBezierPath: spans and node numbers, conversion back, access, smoothness, removal.
#include "geometry/KVLinearBezierPath.h"

#include "tests/geometry/PathFixtures.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace {

struct SpanShape {
    int type;
    int li;
    int ri;
};

TEST(KVLinearBezierPath, BuildsSpansWithNodeNumbers) {
    struct Case {
        const char* name;
        const char* path;
        std::vector<SpanShape> spans;
    };
    const Case cases[] = {
        // The close adds the fourth side, which ends at the move node 0.
        {"rectangle",
         "M 0 0 L 10 0 L 10 10 L 0 10 Z",
         {{kLinearSegment, 1, 0},
          {kLinearSegment, 2, 1},
          {kLinearSegment, 3, 2},
          {kLinearSegment, 0, 3}}},
        // The last line already ends at the start: no closing span, its node becomes 0.
        {"closed by its last line",
         "M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 Z",
         {{kLinearSegment, 1, 0},
          {kLinearSegment, 2, 1},
          {kLinearSegment, 3, 2},
          {kLinearSegment, 0, 3}}},
        {"open polyline", "M 0 0 L 10 0 L 10 10", {{kLinearSegment, 1, 0}, {kLinearSegment, 2, 1}}},
        // Handles on the ends draw a straight line.
        {"retracted curve", "M 0 0 C 0 0 10 0 10 0", {{kLinearSegment, 1, 0}}},
        {"curve", "M 0 0 C 0 5 10 5 10 0", {{kLinearCurve, 1, 0}}},
        // A line before any move starts at the origin and has no node before it.
        {"no move", "L 5 0 L 5 5", {{kLinearSegment, 0, -1}, {kLinearSegment, 1, 0}}},
        // Nodes keep the element numbers across subpaths; the close element is no node.
        {"compound",
         "M 0 0 L 1 0 L 1 1 Z M 6 6 L 7 6",
         {{kLinearSegment, 1, 0},
          {kLinearSegment, 2, 1},
          {kLinearSegment, 0, 2},
          {kLinearSegment, 5, 4}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KVLinearBezierPath linear(fromString(c.path));
        ASSERT_EQ(linear.count(), static_cast<int>(c.spans.size()));
        for (int i = 0; i < linear.count(); ++i) {
            SCOPED_TRACE(i);
            const LinearPathElement& span = linear.spans()[static_cast<size_t>(i)];
            EXPECT_EQ(span.type, c.spans[static_cast<size_t>(i)].type);
            EXPECT_EQ(span.li, c.spans[static_cast<size_t>(i)].li);
            EXPECT_EQ(span.ri, c.spans[static_cast<size_t>(i)].ri);
            if (i > 0 && span.ri == linear.spans()[static_cast<size_t>(i - 1)].li) {
                EXPECT_EQ(span.s, linear.spans()[static_cast<size_t>(i - 1)].e);
            }
        }
    }
}

TEST(KVLinearBezierPath, RectangleNodeZeroHasLeftAndRightSpans) {
    const KVLinearBezierPath linear(fromString("M 0 0 L 10 0 L 10 10 L 0 10 Z"));
    int left = 0;
    int right = 0;
    linear.spanForIndex(0, left, right);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 0);
    linear.spanForIndex(2, left, right);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 2);
    linear.spanForIndex(4, left, right); // the close element is no node
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, -1);
    linear.spanForIndex(99, left, right);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, -1);

    EXPECT_EQ(linear.getPointForIndex(0), EUPoint2d(0, 0));
    EXPECT_EQ(linear.getPointForIndex(3), EUPoint2d(0, 10));
    EXPECT_EQ(linear.getPointForIndex(4), EUPoint2d(0, 0)); // none: the origin
}

TEST(KVLinearBezierPath, ConvertsBack) {
    struct Case {
        const char* name;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"rectangle", "M 0 0 L 10 0 L 10 10 L 0 10 Z", "M 0 0 L 10 0 L 10 10 L 0 10 Z "},
        {"last line on the start becomes the close", "M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 Z",
         "M 0 0 L 10 0 L 10 10 L 0 10 Z "},
        {"retracted curve becomes a line", "M 0 0 C 0 0 10 0 10 0 L 10 5", "M 0 0 L 10 0 L 10 5 "},
        {"retracted curve that closes", "M 0 0 L 10 0 C 10 0 0 0 0 0 Z", "M 0 0 L 10 0 Z "},
        {"curve on the start keeps its close", "M 0 0 L 10 0 C 10 5 0 5 0 0 Z",
         "M 0 0 L 10 0 C 10 5 0 5 0 0 Z "},
        {"open polyline", "M 0 0 L 10 0 L 10 10", "M 0 0 L 10 0 L 10 10 "},
        {"compound", "M 0 0 L 1 0 L 1 1 Z M 5 5 L 6 5 L 6 6 Z",
         "M 0 0 L 1 0 L 1 1 Z M 5 5 L 6 5 L 6 6 Z "},
        // An oval round-trips element for element.
        {"oval",
         "M 1 2 C 0.447715 2 0 1.55228 0 1 C 0 0.447715 0.447715 0 1 0 "
         "C 1.55228 0 2 0.447715 2 1 C 2 1.55228 1.55228 2 1 2 Z",
         "M 1 2 C 0.447715 2 0 1.55228 0 1 C 0 0.447715 0.447715 0 1 0 "
         "C 1.55228 0 2 0.447715 2 1 C 2 1.55228 1.55228 2 1 2 Z "},
        {"lone moves vanish", "M 3 3 M 4 4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KVLinearBezierPath linear(fromString(c.path));
        EXPECT_EQ(linear.bezierPath().stringPathDescription(), c.expected);
    }
}

TEST(KVLinearBezierPath, ConversionKeepsTheWindingRule) {
    KVBezierPath path = fromString("M 0 0 L 10 0 L 10 10 Z");
    path.setWindingRule(KVEvenOddWindingRule);
    EXPECT_EQ(KVLinearBezierPath(path).bezierPath().windingRule(), KVEvenOddWindingRule);
    const KVLinearBezierPath linear(path);
    EXPECT_EQ(KVLinearBezierPath::linearBezierPathWithArray(linear.spans()).windingRule(),
              KVNonZeroWindingRule);
}

TEST(KVLinearBezierPath, SpanAccessIgnoresIndexesOutOfRange) {
    KVLinearBezierPath linear(fromString("M 0 0 L 10 0 L 10 10"));
    const KVLinearBezierPath original = linear;
    LinearPathElement span;
    span.li = 42;
    const LinearPathElement untouched = span;

    EXPECT_FALSE(linear.pathElement(span, 2));
    EXPECT_FALSE(linear.pathElement(span, -1));
    EXPECT_EQ(span, untouched);
    EXPECT_FALSE(linear.replacePathElement(span, 2));
    EXPECT_FALSE(linear.replacePathElement(span, -1));
    linear.removeElementAtIndex(2);
    linear.removeElementAtIndex(-1);
    linear.insertElement(span, -1);
    EXPECT_EQ(linear, original);

    linear.insertElement(span, 7); // beyond the end: appended
    ASSERT_EQ(linear.count(), 3);
    EXPECT_EQ(linear.spans()[2].li, 42);
    linear.insertElement(span, 0);
    EXPECT_EQ(linear.spans()[0].li, 42);
    EXPECT_EQ(linear.spans()[1], original.spans()[0]);
    EXPECT_TRUE(linear.pathElement(span, 1));
    EXPECT_EQ(span, original.spans()[0]);
    EXPECT_TRUE(linear.replacePathElement(untouched, 1));
    linear.removeElementAtIndex(0);
    EXPECT_EQ(linear.spans()[0], untouched);
}

TEST(KVLinearBezierPath, SmoothNodes) {
    struct Case {
        const char* name;
        const char* path;
        int node;
        bool smooth;
    };
    const Case cases[] = {
        {"open path first node", "M 0 0 C 5 0 10 5 10 10 C 10 15 5 20 0 20", 0, false},
        {"open path last node", "M 0 0 C 5 0 10 5 10 10 C 10 15 5 20 0 20", 2, false},
        {"curves with collinear handles", "M 0 0 C 5 0 10 5 10 10 C 10 15 5 20 0 20", 1, true},
        {"rectangle corner", "M 0 0 L 10 0 L 10 10 L 0 10 Z", 0, false},
        {"straight through", "M 0 0 L 10 0 L 20 0", 1, true},
        // Going back the way it came counts as parallel too.
        {"cusp", "M 0 0 L 10 0 L 5 0", 1, true},
        {"just within the angle", "M 0 0 L 1000 0 L 2000 9", 1, true},
        {"just beyond the angle", "M 0 0 L 1000 0 L 2000 11", 1, false},
        // A retracted handle has no direction.
        {"retracted handle", "M 0 0 C 5 0 10 10 10 10 C 10 15 5 20 0 20", 1, false},
        {"oval top node closes the subpath",
         "M 1 2 C 0.447715 2 0 1.55228 0 1 "
         "C 0 0.447715 0.447715 0 1 0 "
         "C 1.55228 0 2 0.447715 2 1 "
         "C 2 1.55228 1.55228 2 1 2 Z",
         0, true},
        {"unknown node", "M 0 0 L 10 0 L 20 0", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KVLinearBezierPath(fromString(c.path)).isSmooth(c.node), c.smooth);
    }
}

TEST(KVLinearBezierPath, AnySpanTypeOtherThanSegmentIsACurve) {
    // Two spans meeting at (10, 0) whose chords turn a right angle but whose handles line up.
    // The type 2 is taken as a curve like 1, so its handles decide the tangent.
    for (const int32_t curveType : {kLinearCurve, 2}) {
        SCOPED_TRACE(curveType);
        const LinearPathElement left{curveType, {0, 0}, {10, 0}, {3, 5}, {5, 0}, 1, 0};
        const LinearPathElement right{curveType, {10, 0}, {10, 10}, {15, 0}, {10, 7}, 2, 1};
        EXPECT_TRUE(KVLinearBezierPath({left, right}).isSmooth(1));
    }
}

TEST(KVLinearBezierPath, RemoveCornerJoinsSpansAndRenumbers) {
    struct Case {
        const char* name;
        const char* path;
        int node;
        const char* expected;
    };
    const Case cases[] = {
        {"inner node of a polyline", "M 0 0 L 10 0 L 10 10 L 20 10", 2, "M 0 0 L 10 0 L 20 10 "},
        {"first node of a polyline loses its span", "M 0 0 L 10 0 L 10 10", 0, "M 10 0 L 10 10 "},
        {"last node of a polyline loses its span", "M 0 0 L 10 0 L 10 10", 2, "M 0 0 L 10 0 "},
        // The start node of a closed square: the closing side and the first side become one.
        {"start of a closed square", "M 0 0 L 10 0 L 10 10 L 0 10 Z", 0,
         "M 0 10 L 10 0 L 10 10 Z "},
        // The joined span keeps the right span's handles.
        {"between curves", "M 0 0 C 0 5 5 5 5 0 C 5 -5 10 -5 10 0", 1, "M 0 0 C 5 -5 10 -5 10 0 "},
        // Joining would leave the right span with no length: it stays, the left one goes.
        {"spans back and forth", "M 0 0 L 10 0 L 0 0", 1, "M 10 0 L 0 0 "},
        {"one span", "M 0 0 L 10 0", 1, "M 0 0 L 10 0 "},
        {"unknown node", "M 0 0 L 10 0 L 20 0", 9, "M 0 0 L 10 0 L 20 0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVLinearBezierPath linear(fromString(c.path));
        linear.removeCorner(c.node);
        EXPECT_EQ(linear.bezierPath().stringPathDescription(), c.expected);
        // The numbers are those of the new path again.
        EXPECT_EQ(linear, KVLinearBezierPath(linear.bezierPath()));
    }
}

TEST(KVLinearBezierPath, DescriptionListsEverySpan) {
    const KVLinearBezierPath linear(fromString("M 0 0 L 1.5 0 C 2 1 3 1 4 0"));
    EXPECT_EQ(linear.description(), "KvLinearBezierPath\n"
                                    "Segment s:0,0 e:1.5,0 c1:0,0 c2:0,0 li:1 ri:0\n"
                                    "Curve s:1.5,0 e:4,0 c1:2,1 c2:3,1 li:2 ri:1\n");
}

} // namespace
