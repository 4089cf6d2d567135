// Text forms of points, sizes and rectangles: what reads, what is refused, exact round trips.
#include "platform/archives/GeometryText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pf;

TEST(GeometryText, WritesTheShortestExactForm) {
    EXPECT_EQ(stringFromPoint({1.5f, -2}), "{1.5, -2}");
    EXPECT_EQ(stringFromSize({0.1f, 1e-7f}), "{0.1, 1e-07}");
    EXPECT_EQ(stringFromRect({1, 2, 3, 4}), "{{1, 2}, {3, 4}}");
    EXPECT_EQ(stringFromPoint({std::numeric_limits<float>::infinity(), -0.0f}), "{inf, -0}");
}

TEST(GeometryText, ReadsOnlyWellFormedText) {
    struct Case {
        const char* text;
        bool reads;
        Point point;
    };
    // Infinity reads when spelled out, but 1e50 is refused because it exceeds the range of a
    // float.
    const Case cases[] = {
        {"{1, 2}", true, {1, 2}},
        {"{1,2}", true, {1, 2}},
        {"  { -1.5 ,\t2e3 }  ", true, {-1.5f, 2000}},
        {"{inf, -inf}", true, {INFINITY, -INFINITY}},
        {"{1, 2", false, {}},
        {"{1 2}", false, {}},
        {"{1, 2}}", false, {}},
        {"{+1, 2}", false, {}},
        {"{1e50, 0}", false, {}},
        {"{0x10, 0}", false, {}},
        {"", false, {}},
        {"{{1, 2}, {3, 4}}", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Point> point = pointFromString(c.text);
        // ASSERT, because the point is dereferenced below when a reading is expected.
        ASSERT_EQ(point.has_value(), c.reads);
        if (c.reads) {
            EXPECT_EQ(*point, c.point);
        }
    }
    EXPECT_EQ(rectFromString("{{1, 2}, {3, 4}}"), (Rect{1, 2, 3, 4}));
    EXPECT_FALSE(rectFromString("{{1, 2}, {3, 4}"));
    EXPECT_FALSE(rectFromString("{1, 2}"));
    EXPECT_EQ(sizeFromString("{3, 4}"), (Size{3, 4}));
    // NaN never equals itself, so this case can't go in the table above.
    EXPECT_TRUE(std::isnan(pointFromString("{nan, 0}")->x));
}
