// The 45-degree constraint the tools snap to, and the snapping of rotation angles.
#include "tools/ToolGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The snapped point keeps its distance from the start: (10, 2) is 10.198 away and lands on
// (10.198, 0), and (10, 9) is 13.454 away, which gives 9.513 on both axes. The line through (5, 5)
// is labelled -45 and the one through (-5, 5) is labelled 45.
TEST(ToolGeometry, TheNearest45DegreeLineKeepsTheDistanceAndNamesTheLine) {
    const struct {
        pf::Point to, expected;
        double label;
    } cases[] = {
        {{10, 2}, {10.198f, 0}, 0},     {{0, -7}, {0, -7}, 90},   {{5, 5}, {5, 5}, -45},
        {{-5, 5}, {-5, 5}, 45},         {{10, 9}, {9.513f, 9.513f}, -45},
        {{-10, 0}, {-10, 0}, 0},        {{0, 0}, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.x) + ", " + std::to_string(c.to.y));
        // Starts at a value no case expects, so a call that leaves the label unset fails, the
        // zero-length case included.
        double label = 123;
        const pf::Point result = pw::findNearest45DegreesSnap({0, 0}, c.to, label);
        EXPECT_NEAR(result.x, c.expected.x, 1e-3);
        EXPECT_NEAR(result.y, c.expected.y, 1e-3);
        EXPECT_EQ(label, c.label);
        EXPECT_NEAR(std::hypot(result.x, result.y), std::hypot(c.to.x, c.to.y), 1e-4);
    }
}

TEST(ToolGeometry, TheFalling45DegreeLineOfAPageExample) {
    double label = 0;
    const pf::Point result = pw::findNearest45DegreesSnap({100, 100}, {200, 190}, label);
    EXPECT_NEAR(result.x, 195.13, 1e-2);
    EXPECT_NEAR(result.y, 195.13, 1e-2);
    EXPECT_EQ(label, -45);
}

// An angle of 20 is too far from both 0 and 45 to move, while 359 becomes 360 and is not wrapped
// to 0. A zero or negative step leaves the angle alone.
TEST(ToolGeometry, RotationAnglesSnapWithinFiveDegreesOfAStep) {
    const double degree = M_PI / 180.0;
    const struct {
        double angle, step, expected; // degrees
    } cases[] = {
        {43, 45, 45}, {3, 45, 0},    {20, 45, 20},   {359, 45, 360}, {92, 45, 90},
        {7, 8, 8},    {20, 0, 20},   {20, -45, 20},  {0, 45, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " by " + std::to_string(c.step));
        EXPECT_NEAR(pw::snappedRotationAngle(c.angle * degree, c.step * degree) / degree,
                    c.expected, 1e-9);
    }
    // A step that is not a number returns the angle exactly, without tolerance.
    EXPECT_EQ(pw::snappedRotationAngle(0.5, std::nan("")), 0.5);
}
