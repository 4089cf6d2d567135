// Platform path: closed copy, containment by drawing mode, flattened bounds, closed test.
#include "geometry/PlatformPathAdditions.h"

#include "geometry/PlatformPathStrings.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPath.h"
#include "tests/support/TestSupport.h"

#include <limits>

namespace {

// Exercises the free functions that add to the platform path, on paths read from text. The hit
// test takes no context argument: it works through the current graphics context, whose line width
// decides how far a stroke reaches. Tests that need a hit therefore create a bitmap surface and
// make its context current through a scope object before asking. The closed copy, the bounds and
// the closed test need no context.
pf::PlatformPath fromString(const char* text) {
    return platformPathFromStringPathDescrition(text);
}

TEST(PlatformPathAdditions, QuartzPathIsClosedAtItsEnd) {
    const auto closed = quartzPath(fromString("M 0 0 L 10 0 L 10 10 "));
    // The result is a pointer and is dereferenced next, so null has to end the test.
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(stringPathDescription(*closed), "M 0 0 L 10 0 L 10 10 Z ");
    // Already closed, or closed in an earlier subpath only: one close at the end either way.
    EXPECT_EQ(stringPathDescription(*quartzPath(fromString("M 0 0 L 1 0 Z "))), "M 0 0 L 1 0 Z ");
    EXPECT_EQ(stringPathDescription(*quartzPath(fromString("M 0 0 L 1 0 Z M 5 5 L 6 6 "))),
              "M 0 0 L 1 0 Z M 5 5 L 6 6 Z ");
    EXPECT_EQ(quartzPath(pf::PlatformPath()), nullptr);
}

TEST(PlatformPathAdditions, ContainmentFollowsTheDrawingMode) {
    pf::BitmapSurface surface{100, 100};
    pf::GraphicsContext& context = surface.context();
    const pf::GraphicsContext::CurrentContextScope current(&context);
    // A width of 2 reaches 1 to each side of a segment. (8, 3) is 2 away from the nearest side, x
    // = 10, so the stroke misses it, while (5, -0.5) and (20, 10.5) lie half a unit from an edge
    // and are hit.
    context.setLineWidth(2.0);
    // An open polyline: its quartz path closes it, so (5, 5) lies on the stroked closing diagonal.
    const pf::PlatformPath polyline = fromString("M 0 0 L 10 0 L 10 10 ");
    // Two squares running the same way: a hole only under the even-odd rule.
    const pf::PlatformPath nested =
        fromString("M 0 0 L 40 0 L 40 40 L 0 40 Z M 10 10 L 30 10 L 30 30 L 10 30 Z ");
    // The inner square is wound twice in the same direction: 2 is not zero, so the non-zero rule
    // fills it, but 2 is even, so the even-odd rule does not.
    const struct {
        const char* name;
        const pf::PlatformPath& path;
        pf::PointD point;
        pf::PathDrawingMode mode;
        bool inside;
    } cases[] = {
        {"closing segment is stroked", polyline, {5, 5}, pf::PathDrawingMode::Stroke, true},
        {"inside the fill but not the stroke",
         polyline,
         {8, 3},
         pf::PathDrawingMode::Stroke,
         false},
        {"inside the fill", polyline, {8, 3}, pf::PathDrawingMode::Fill, true},
        {"the stroke reaches past the fill",
         polyline,
         {5, -0.5},
         pf::PathDrawingMode::FillStroke,
         true},
        {"non-zero fills the inner square", nested, {20, 20}, pf::PathDrawingMode::Fill, true},
        {"even-odd leaves it out", nested, {20, 20}, pf::PathDrawingMode::EOFill, false},
        {"even-odd and stroke", nested, {20, 20}, pf::PathDrawingMode::EOFillStroke, false},
        {"even-odd and stroke on the inner edge",
         nested,
         {20, 10.5},
         pf::PathDrawingMode::EOFillStroke,
         true},
        {"outside", nested, {50, 50}, pf::PathDrawingMode::FillStroke, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pathContainsPoint(c.path, c.point, c.mode), c.inside);
    }
}

TEST(PlatformPathAdditions, ContainmentNeedsACurrentContextAndAPath) {
    const pf::PlatformPath triangle = fromString("M 0 0 L 10 0 L 10 10 Z ");
    // Holds only if the scopes in other tests put back the earlier context when they end.
    ASSERT_EQ(pf::GraphicsContext::current(), nullptr);
    EXPECT_FALSE(pathContainsPoint(triangle, {8, 3}, pf::PathDrawingMode::Fill));

    pf::BitmapSurface surface{10, 10};
    const pf::GraphicsContext::CurrentContextScope current(&surface.context());
    EXPECT_TRUE(pathContainsPoint(triangle, {8, 3}, pf::PathDrawingMode::Fill));
    EXPECT_FALSE(pathContainsPoint(pf::PlatformPath(), {0, 0}, pf::PathDrawingMode::FillStroke));
}

TEST(PlatformPathAdditions, ContainmentLeavesTheContextsPathAlone) {
    pf::BitmapSurface surface{100, 100};
    pf::GraphicsContext& context = surface.context();
    const pf::GraphicsContext::CurrentContextScope current(&context);
    context.beginPath();
    context.addRect({10, 10, 20, 20});
    // The queried path is a bare line away from the rectangle. If it replaced the context's path,
    // the fill below would have no area to paint.
    ASSERT_TRUE(
        pathContainsPoint(fromString("M 50 50 L 60 50 "), {55, 50}, pf::PathDrawingMode::Stroke));
    context.setFillColor({1, 0, 0, 1});
    context.fillPath();
    // Rows are counted from the top while y runs upwards, so y = 20 is row 99 - 20 = 79. The point
    // lies within the rectangle, which spans 10 to 30 both ways, and must be opaque red.
    EXPECT_EQ(surface.pixelAt(20, 99 - 20), 0xffff0000u);
}

TEST(PlatformPathAdditions, BoundsCountLineAndCloseEndsOnly) {
    // An empty path gives the box of a minimum still at +inf and a maximum still at -inf, whose
    // size is -inf - inf = -inf.
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        const char* path;
        pf::Rect bounds;
    } cases[] = {
        {"the move is not counted", "M -5 -5 L 10 10 ", {10, 10, 0, 0}},
        {"triangle", "M 0 0 L 10 0 L 0 10 Z ", {0, 0, 10, 10}},
        // A close counts the point reported before it: here the lone move's.
        {"a close after a lone move", "M 3 4 Z ", {3, 4, 0, 0}},
        {"empty", "", {inf, inf, -inf, -inf}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(computeBounds(fromString(c.path)), c.bounds);
    }
    // A flattened circle of radius 10: its lines end on the circle, so the box is the circle's.
    const pf::Rect circle = computeBounds(pf::PlatformPath::oval({0, 0, 20, 20}));
    EXPECT_NEAR_TOL(circle.origin.x, 0.0, 1e-4);
    EXPECT_NEAR_TOL(circle.origin.y, 0.0, 1e-4);
    EXPECT_NEAR_TOL(circle.size.width, 20.0, 1e-4);
    EXPECT_NEAR_TOL(circle.size.height, 20.0, 1e-4);
}

TEST(PlatformPathAdditions, ClosedWhenAnySubpathCloses) {
    // One close in an earlier subpath is enough here, whereas quartzPath looks at the end and adds
    // a close to such a path.
    EXPECT_TRUE(isClosed(fromString("M 0 0 L 1 0 L 1 1 Z M 5 5 L 6 6 ")));
    EXPECT_FALSE(isClosed(fromString("M 0 0 L 1 0 L 1 1 ")));
    EXPECT_FALSE(isClosed(pf::PlatformPath()));
}

} // namespace
