// Rectangle functions: empty operands, half-open containment, disjoint intersections.
#include "platform/graphics/Rect.h"

#include <gtest/gtest.h>

using namespace pf;

// Checks the rectangle functions on small literal values, where origins may be negative and a zero
// or negative width counts as empty. The tests share no state.
TEST(Rect, UnionIgnoresEmptyOperands) {
    const Rect a{0, 0, 10, 10};
    EXPECT_EQ(unionRect(a, ZeroRect), a);
    EXPECT_EQ(unionRect(ZeroRect, a), a);
    // x spans 0 to 25 and y spans -5 to 10, hence a height of 15.
    EXPECT_EQ(unionRect(a, Rect{20, -5, 5, 5}), (Rect{0, -5, 25, 15}));
    EXPECT_EQ(unionRect(Rect{0, 0, 0, 5}, Rect{1, 1, -2, 3}), ZeroRect);
}

TEST(Rect, IntersectionOfDisjointOrTouchingRectsIsZero) {
    EXPECT_EQ(intersectionRect(Rect{0, 0, 10, 10}, Rect{5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
    EXPECT_EQ(intersectionRect(Rect{0, 0, 10, 10}, Rect{10, 0, 10, 10}), ZeroRect);
    EXPECT_FALSE(intersectsRect(Rect{0, 0, 10, 10}, Rect{10, 0, 10, 10}));
    EXPECT_TRUE(intersectsRect(Rect{0, 0, 10, 10}, Rect{9, 9, 10, 10}));
}

TEST(Rect, PointInRectIsHalfOpen) {
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(pointInRect(Point{0, 0}, r));
    EXPECT_FALSE(pointInRect(Point{10, 5}, r));
    EXPECT_FALSE(pointInRect(Point{5, 10}, r));
    EXPECT_FALSE(pointInRect(Point{0, 0}, ZeroRect));
}

TEST(Rect, InsetOffsetAndMidpoints) {
    // A negative inset grows the rectangle: the height becomes 20 + 2 = 22 while the width shrinks
    // to 10 - 4 = 6.
    const Rect r = insetRect(Rect{0, 0, 10, 20}, 2, -1);
    EXPECT_EQ(r, (Rect{2, -1, 6, 22}));
    EXPECT_EQ(offsetRect(r, 1, 1), (Rect{3, 0, 6, 22}));
    EXPECT_FLOAT_EQ(midX(r), 5.0f);
    EXPECT_FLOAT_EQ(midY(r), 10.0f);
    // 6 - 2 * 3 leaves no width.
    EXPECT_TRUE(isEmpty(insetRect(r, 3, 0)));
}
