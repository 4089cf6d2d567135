// Rectangle paths with selectively rounded corners.
#include "platform/graphics/PlatformPathRoundedRectangle.h"

#include "tests/support/TestSupport.h"

namespace {

using pf::PathElementType;

// Builds rectangle paths with different corner masks and radii and checks them by their elements,
// by their bounds and by which points they contain. Probing just inside a corner of the plain
// rectangle shows whether that corner was rounded, as rounding leaves such a point outside.
int curveCount(const pf::PlatformPath& path) {
    int count = 0;
    for (const pf::PathElement& element : path.elements())
        count += element.type == PathElementType::CurveTo;
    return count;
}

TEST(PlatformPathRoundedRectangle, MaskZeroIsThePlainRectangleCounterClockwise) {
    const pf::PlatformPath path = pf::bezierPathWithRoundedRect({10, 20, 100, 40}, 5, 0);
    const PathElementType types[] = {PathElementType::MoveTo, PathElementType::LineTo,
                                     PathElementType::LineTo, PathElementType::LineTo,
                                     PathElementType::ClosePath};
    const pf::PointD points[] = {{10, 20}, {110, 20}, {110, 60}, {10, 60}};
    ASSERT_EQ(path.elementCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(path.elementAt(i).type, types[i]);
        // The closing element has no point of its own to compare, so only the first four are
        // checked.
        if (i < 4) {
            EXPECT_EQ(path.elementAt(i).points[0], points[i]);
        }
    }
}

TEST(PlatformPathRoundedRectangle, CornersFollowTheirBits) {
    struct Case {
        int mask;
        pf::Point squareCorner; // inside only when that corner is not rounded
        bool squareInside;
    };
    const pf::Rect rect{0, 0, 10, 10};
    // Bit 1 rounds the corner at small x and large y, 2 small x and small y, 4 large x and large
    // y, 8 large x and small y. With radius 3, the point (0.1, 9.9) lies 2.9 * √2 = 4.1 from the
    // arc's centre (3, 7), so it falls outside.
    const Case cases[] = {
        {1, {0.1f, 9.9f}, false},  {1, {0.1f, 0.1f}, true},  {2, {0.1f, 0.1f}, false},
        {4, {9.9f, 9.9f}, false},  {8, {9.9f, 0.1f}, false}, {8, {9.9f, 9.9f}, true},
        {15, {9.9f, 9.9f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask);
        const pf::PlatformPath path = pf::bezierPathWithRoundedRect(rect, 3, c.mask);
        EXPECT_EQ(path.containsPoint(c.squareCorner), c.squareInside);
        EXPECT_TRUE(path.containsPoint({5, 5}));
        EXPECT_EQ(path.elementAt(path.elementCount() - 1).type, PathElementType::ClosePath);
    }
}

TEST(PlatformPathRoundedRectangle, RadiusIsLimitedToHalfTheShorterSide) {
    // Without a mask all four corners are rounded. The radius of 50 is cut to 20, half of the
    // height 40.
    const pf::PlatformPath stadium = pf::bezierPathWithRoundedRect({0, 0, 100, 40}, 50);
    EXPECT_EQ(curveCount(stadium), 4);
    const pf::Rect bounds = stadium.bounds();
    EXPECT_NEAR_TOL(bounds.size.width, 100, 1e-4);
    EXPECT_NEAR_TOL(bounds.size.height, 40, 1e-4);
    // Half circles of radius 20 at both ends: the point 20 units in on the middle line is inside,
    // a point near the rectangle's corner is not.
    EXPECT_TRUE(stadium.containsPoint({0.5f, 20}));
    // The distance to the arc's centre (20, 20) is 18 * √2 = 25.5, more than the radius of 20.
    EXPECT_FALSE(stadium.containsPoint({2, 2}));
    EXPECT_TRUE(stadium.containsPoint({20, 0.5f}));
}

} // namespace
