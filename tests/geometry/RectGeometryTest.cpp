// Rectangle and handle geometry: handle points, drag rectangles, resizing with normalisation,
// aspect fit and fill, sides of a point and line clipping, degenerate rectangles included.
#include "geometry/RectGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Serves failure messages only; the comparisons themselves use the exact float values.
std::string text(const pf::Rect& r) {
    return "(" + std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y) + ", " +
           std::to_string(r.size.width) + ", " + std::to_string(r.size.height) + ")";
}

// A zero side used as a divisor would show up as infinity or NaN in one of the four fields, so all
// four are tested.
bool isFinite(const pf::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

} // namespace

// Corners come first, 0 to 3 from the origin by way of (10, 60), then the edge middles 4 to 7.
// Crossing over in x therefore swaps 0 with 3, 1 with 2 and 4 with 6, and crossing in y swaps 0
// with 1, 2 with 3 and 5 with 7. The resize cases below rely on these pairs.
TEST(RectGeometry, HandlePointsInNumberOrder) {
    const std::array<pf::Point, 8> expected = {
        {{10, 20}, {10, 60}, {40, 60}, {40, 20}, {10, 40}, {25, 60}, {40, 40}, {25, 20}}};
    EXPECT_EQ(rectHandlePoints({10, 20, 30, 40}), expected);
}

TEST(RectGeometry, DragRectangles) {
    EXPECT_EQ(dragRectFromPoints({5, 1}, {2, 9}), pf::Rect(2, 1, 3, 8));
    EXPECT_EQ(dragRectFromPoints({2, 9}, {5, 1}), pf::Rect(2, 1, 3, 8));
    // The longer distance sets the side and each axis keeps its own direction: 3 and 10 give a
    // side of 10, drawn towards negative x and positive y.
    EXPECT_EQ(squareDragRectFromPoints({0, 0}, {-3, 10}), pf::Rect(-10, 0, 10, 10));
    // With no movement in y the square still needs a direction there, and it grows towards
    // positive y.
    EXPECT_EQ(squareDragRectFromPoints({0, 0}, {5, 0}), pf::Rect(0, 0, 5, 5));
    // The first point is the centre, so the distances 3 and 6 are half the width and half the
    // height.
    EXPECT_EQ(centeredDragRectFromPoints({10, 10}, {13, 4}), pf::Rect(7, 4, 6, 12));
    // The corner of the square from (10, 10) towards (13, 4) is (16, 4): a square of side 12.
    EXPECT_EQ(centeredSquareDragRectFromPoints({10, 10}, {13, 4}), pf::Rect(4, 4, 12, 12));
}

// Each row gives the rectangle and handle before and after one drag. When the dragged side passes
// the opposite one, the rectangle is turned to positive sizes and the handle number changes with
// it, so that the next drag event continues with the side under the pointer.
TEST(RectGeometry, ResizeByHandleWithNormalisation) {
    struct Case {
        const char* name;
        unsigned modifiers;
        pf::Rect rect;
        int handle;
        pf::Point point;
        // Width divided by height, used by the shift rows. The control rows pass 7 and 9 and still
        // expect squares, which shows that control overrides the ratio.
        float aspect;
        pf::Rect expected;
        int expectedHandle;
    };
    const unsigned shift = pw::ShiftKeyMask, control = pw::ControlKeyMask,
                   option = pw::AlternateKeyMask;
    // At a corner, the ratio is met by the largest rectangle that fits the dragged one. Dragging
    // to (150, 60) with ratio 2 would need height 75 for the full width, so height 60 decides and
    // gives 120 x 60; at (110, 80) the width decides and gives 110 x 55. At an edge, the other
    // dimension grows about its middle: width 80 as a square puts y at 25 - 40 = -15.
    const Case cases[] = {
        {"plain right edge past the left", 0, {0, 0, 10, 10}, 6, {-4, 5}, 1, {-4, 0, 4, 10}, 4},
        {"plain corner 3 across x", 0, {0, 0, 10, 10}, 3, {-5, 2}, 1, {-5, 2, 5, 8}, 0},
        {"plain corner 0 beyond the opposite",
         0,
         {0, 0, 10, 10},
         0,
         {15, 15},
         1,
         {10, 10, 5, 5},
         2},
        {"plain zero width becomes 1", 0, {0, 0, 10, 10}, 6, {0, 5}, 1, {0, 0, 1, 10}, 6},
        {"plain top edge below the bottom", 0, {0, 0, 10, 10}, 5, {5, -2}, 1, {0, -2, 10, 2}, 7},
        {"from centre", option, {0, 0, 10, 10}, 6, {12, 5}, 1, {-2, 0, 14, 10}, 6},
        {"aspect corner keeps ratio 2",
         shift,
         {0, 0, 100, 50},
         2,
         {150, 60},
         2,
         {0, 0, 120, 60},
         2},
        {"aspect corner height from width",
         shift,
         {0, 0, 100, 50},
         2,
         {110, 80},
         2,
         {0, 0, 110, 55},
         2},
        {"square by control", control, {0, 0, 100, 50}, 6, {80, 25}, 7, {0, -15, 80, 80}, 6},
        {"aspect edge 5", shift, {0, 0, 100, 50}, 5, {50, 100}, 2, {-50, 0, 200, 100}, 5},
        // The centre resize gives a negative height; normalisation turns it over (6 stays 6).
        {"centre and aspect",
         shift | option,
         {0, 0, 100, 50},
         6,
         {120, 25},
         2,
         {-20, -10, 140, 70},
         6},
        {"centre square",
         option | control,
         {0, 0, 100, 50},
         4,
         {-10, 25},
         9,
         {-10, -35, 120, 120},
         4},
        {"aspect leaves a thin rectangle",
         shift,
         {0, 0, 100, 1},
         2,
         {150, 60},
         2,
         {0, 0, 100, 1},
         2},
        {"unusable ratio changes nothing",
         shift,
         {0, 0, 100, 50},
         2,
         {150, 60},
         0,
         {0, 0, 100, 50},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call changes both the rectangle and the handle in place, so it works on copies of
        // the const row.
        pf::Rect rect = c.rect;
        int handle = c.handle;
        resizeRectForHandle(c.modifiers, c.point, c.aspect, rect, handle);
        EXPECT_EQ(rect, c.expected) << text(rect);
        EXPECT_EQ(handle, c.expectedHandle);
    }
    // The plain step on its own leaves the width negative. It is the first table row before
    // normalisation, which turns (0, 0, -4, 10) into (-4, 0, 4, 10) and handle 6 into 4.
    EXPECT_EQ(resizeRectPlain({0, 0, 10, 10}, 6, {-4, 5}), pf::Rect(0, 0, -4, 10));
}

TEST(RectGeometry, AspectFitAndFill) {
    // Fit takes the smaller of the two scales, 0.5 and 1, and centres the result: 100 x 50 leaves
    // 50 over, half of it below. Fill takes the larger scale, so 200 x 100 overhangs by 50 on each
    // side.
    EXPECT_EQ(aspectFitRect({200, 100}, {0, 0, 100, 100}), pf::Rect(0, 25, 100, 50));
    EXPECT_EQ(aspectFillRect({200, 100}, {0, 0, 100, 100}), pf::Rect(-50, 0, 200, 100));
    EXPECT_EQ(aspectFitRect({100, 200}, {0, 0, 100, 100}), pf::Rect(25, 0, 50, 100));
    EXPECT_EQ(aspectFillRect({100, 200}, {0, 0, 100, 100}), pf::Rect(0, -50, 100, 200));

    // Zero-width and zero-height targets and references stay finite.
    struct Case {
        const char* name;
        pf::Size reference;
        pf::Rect target;
        pf::Rect fit;
        pf::Rect fill;
    };
    // A flat or thin target shrinks the fit to a point at its centre, while fill still covers the
    // long side: width 10 at ratio 2 gives height 5, centred at y = -2.5. A reference with zero
    // height has no usable ratio, and the target comes back unchanged.
    const Case cases[] = {
        {"flat target", {2, 1}, {0, 0, 10, 0}, {5, 0, 0, 0}, {0, -2.5f, 10, 5}},
        {"thin target", {2, 1}, {0, 0, 0, 10}, {0, 5, 0, 0}, {-10, 0, 20, 10}},
        {"point target", {2, 1}, {3, 4, 0, 0}, {3, 4, 0, 0}, {3, 4, 0, 0}},
        {"flat reference", {2, 0}, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}},
        {"empty reference", {0, 0}, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pf::Rect fit = aspectFitRect(c.reference, c.target);
        const pf::Rect fill = aspectFillRect(c.reference, c.target);
        EXPECT_TRUE(isFinite(fit) && isFinite(fill));
        EXPECT_EQ(fit, c.fit) << text(fit);
        EXPECT_EQ(fill, c.fill) << text(fill);
    }
}

TEST(RectGeometry, SideOfPoint) {
    const pf::Rect r{0, 0, 10, 10};
    // The answer is the direction from the centre (5, 5): 1 towards positive y, 2 towards negative
    // x, 0 towards negative y and 3 towards positive x. Points inside the rectangle are classified
    // in the same way.
    EXPECT_EQ(rectQuadrantOfPoint(r, {5, 20}), 1);
    EXPECT_EQ(rectQuadrantOfPoint(r, {-20, 5}), 2);
    EXPECT_EQ(rectQuadrantOfPoint(r, {5, -20}), 0);
    EXPECT_EQ(rectQuadrantOfPoint(r, {20, 5}), 3);
    // The centre itself has no direction, and the answer is 0.
    EXPECT_EQ(rectQuadrantOfPoint(r, {5, 5}), 0);
    // On a diagonal the boundary belongs to the lower interval: (1, 1) from the centre is 1.
    EXPECT_EQ(rectQuadrantOfPoint(r, {8, 8}), 1);
    // A degenerate rectangle still answers by direction.
    EXPECT_EQ(rectQuadrantOfPoint({0, 0, 0, 0}, {-1, 0}), 2);
}

TEST(RectGeometry, LineClipping) {
    struct Case {
        const char* name;
        pf::Rect rect;
        pf::Point p1, p2;
        pf::Point expected1, expected2;
    };
    // The two points define an endless line, so (10, 10) and (20, 10) move outwards to x = 0 and x
    // = 100. Both points stay as they were unless the line meets the outline at two different
    // places. The line through (0, 0) and (4, 1) hits two edges at that corner; counting it once
    // leaves room for the real second crossing at (100, 25). A rectangle without width or height
    // is crossed at a single place here, so nothing moves.
    const Case cases[] = {
        {"horizontal line", {0, 0, 100, 50}, {10, 10}, {20, 10}, {0, 10}, {100, 10}},
        {"corner met twice counts once", {0, 0, 100, 50}, {0, 0}, {4, 1}, {0, 0}, {100, 25}},
        {"touches a corner only", {0, 0, 100, 50}, {0, 0}, {1, -1}, {0, 0}, {1, -1}},
        {"misses", {0, 0, 100, 50}, {0, 60}, {10, 70}, {0, 60}, {10, 70}},
        {"coincident points", {0, 0, 100, 50}, {5, 5}, {5, 5}, {5, 5}, {5, 5}},
        {"vertical line", {0, 0, 100, 50}, {30, 1}, {30, 2}, {30, 0}, {30, 50}},
        {"zero-width rectangle", {0, 0, 0, 50}, {-5, 10}, {5, 10}, {-5, 10}, {5, 10}},
        {"zero-height rectangle crossed", {0, 0, 100, 0}, {10, -5}, {10, 5}, {10, -5}, {10, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both points are input and output, so copies keep the row's originals intact.
        pf::Point p1 = c.p1, p2 = c.p2;
        clipLineToRect(c.rect, p1, p2);
        EXPECT_EQ(p1, c.expected1) << p1.x << ", " << p1.y;
        EXPECT_EQ(p2, c.expected2) << p2.x << ", " << p2.y;
    }
}
