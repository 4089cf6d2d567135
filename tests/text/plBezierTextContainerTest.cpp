// Narrowing of proposed lines to the inside of a path, and its ends.
#include "tests/text/TextFixtures.h"

#include "tests/support/TestSupport.h"

#include "text/plBezierTextContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using pw::LineMovementDirection;
using pw::LineSweepDirection;

pf::Rect narrowed(plBezierTextContainer& container, pf::Rect proposal) {
    pf::Rect remaining(1, 2, 3, 4);
    const pf::Rect fragment = container.lineFragmentRectForProposedRect(
        proposal, LineSweepDirection::Right, LineMovementDirection::Down, &remaining);
    EXPECT_EQ(remaining, pf::ZeroRect);
    return fragment;
}

void expectRect(const pf::Rect& actual, const pf::Rect& expected, double tolerance) {
    EXPECT_NEAR_TOL(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR_TOL(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR_TOL(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR_TOL(actual.size.height, expected.size.height, tolerance);
}

pf::PlatformPath rectanglePath(pf::Rect rect) {
    return pf::PlatformPath::rect(rect);
}

} // namespace

TEST(plBezierTextContainer, WithoutPathIsThePlainRectangle) {
    plBezierTextContainer container;
    container.setContainerSize({100, 50});
    EXPECT_TRUE(container.isSimpleRectangularTextContainer());
    EXPECT_EQ(narrowed(container, {0, 0, 100, 20}), pf::Rect(0, 0, 100, 20));
    EXPECT_EQ(narrowed(container, {-10, 10, 200, 20}), pf::Rect(0, 10, 100, 20));
    EXPECT_EQ(narrowed(container, {0, 40, 100, 20}), pf::ZeroRect) << "reaches below the bottom";
    EXPECT_TRUE(container.containsPoint({99, 49}));
    EXPECT_FALSE(container.containsPoint({100, 10}));
    EXPECT_FALSE(container.overlapFlag()) << "only a path sets the flag";

    container.setBezierPath(rectanglePath({0, 0, 10, 10}));
    EXPECT_FALSE(container.isSimpleRectangularTextContainer());
    container.setBezierPath(std::nullopt);
    EXPECT_TRUE(container.isSimpleRectangularTextContainer());
}

// Each line is cut to the first run inside the path on both its top and bottom edges, 0.1 in
// from the proposal, in whole steps from the left.
TEST(plBezierTextContainer, NarrowsLinesToThePath) {
    struct Case {
        const char* name;
        pf::PlatformPath path;
        pf::Rect proposal;
        pf::Rect expected;
    };
    const Case cases[] = {
        // The top scan ends on its last inside step (99.1), the bottom one on its first step
        // outside (100.1): the smaller wins.
        {"rectangle", rectanglePath({0, 0, 100, 200}), {0, 0, 100, 20}, {0.1f, 0.1f, 99.0f, 19.8f}},
        // Only the part of the proposal inside the bounds is scanned.
        {"above the path",
         rectanglePath({0, 0, 100, 200}),
         {0, -10, 100, 20},
         {0.1f, 0.1f, 99.0f, 9.8f}},
        // Pointing up: the top edge (80..120 at y 40) is narrower than the bottom one.
        {"triangle", pwtest::trianglePath(), {0, 40, 200, 20}, {80.1f, 40.1f, 39.0f, 19.8f}},
        // Runs [0.49, 60.49) and [200, 259.51) on both scan lines: the right-hand run is never
        // used.
        {"crescent", pwtest::crescentPath(), {0, 90, 260, 20}, {1.1f, 90.1f, 59.0f, 19.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plBezierTextContainer container;
        container.setContainerSize({300, 300});
        container.setBezierPath(c.path);
        expectRect(narrowed(container, c.proposal), c.expected, 0.01);
        EXPECT_FALSE(container.overlapFlag());
    }
}

// The star's top band holds a run far narrower than a step: it is skipped for the band below,
// whose left edge lies inside on both scan lines.
TEST(plBezierTextContainer, SkipsBandsWithoutARunWiderThanOneUnit) {
    plBezierTextContainer container;
    container.setContainerSize({200, 200});
    const pf::PlatformPath star = pwtest::starPath(200);
    container.setBezierPath(star);
    const pf::Rect fragment = narrowed(container, {0, 0, 200, 20});
    EXPECT_NEAR_TOL(fragment.origin.y, 20.1, 1e-4);
    EXPECT_GT(fragment.size.width, 1.0f);
    EXPECT_TRUE(star.containsPoint({fragment.origin.x, pf::minY(fragment)}));
    EXPECT_TRUE(star.containsPoint({fragment.origin.x, pf::maxY(fragment)}));
    EXPECT_FALSE(container.overlapFlag());
}

TEST(plBezierTextContainer, RunningOutOfThePathSetsTheOverlapFlag) {
    struct Case {
        const char* name;
        pf::Rect proposal;
    };
    const Case cases[] = {
        {"wholly below", {0, 250, 100, 20}},
        {"zero height", {0, 10, 100, 0}},
        {"not finite", {0, std::numeric_limits<float>::quiet_NaN(), 100, 20}},
        {"infinite height", {0, 0, 100, std::numeric_limits<float>::infinity()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plBezierTextContainer container;
        container.setBezierPath(rectanglePath({0, 0, 100, 200}));
        EXPECT_EQ(narrowed(container, c.proposal), pf::ZeroRect);
        EXPECT_TRUE(container.overlapFlag());
        container.resetOverlapFlag();
        EXPECT_FALSE(container.overlapFlag());
    }
}

// Work is bounded by the runs and the bands, never by the width, the magnitude of the
// coordinates or the thinness of the lines.
TEST(plBezierTextContainer, HugeShapesAndThinLinesEndPromptly) {
    plBezierTextContainer container;

    container.setBezierPath(rectanglePath({0, 0, 3e7f, 100}));
    pf::Rect fragment = narrowed(container, {0, 0, 3e7f, 20});
    EXPECT_NEAR_TOL(fragment.size.width, 3e7, 4.0);

    // Two runs far apart: the line keeps to the first.
    pf::PlatformPath comb = rectanglePath({0, 0, 1e7f, 100});
    comb.appendRect({2e7f, 0, 1e7f, 100});
    container.setBezierPath(comb);
    fragment = narrowed(container, {0, 0, 3e7f, 20});
    EXPECT_NEAR_TOL(pf::maxX(fragment), 1e7, 4.0);

    // Where one unit is below the precision of a float.
    container.setBezierPath(rectanglePath({1e20f, 0, 1e20f, 100}));
    fragment = narrowed(container, {0, 0, 3e20f, 20});
    EXPECT_GT(fragment.size.width, 0.5e20f);

    // Lines thinner than the two insets have no room anywhere: the search ends at once.
    container.setBezierPath(pwtest::starPath(200));
    EXPECT_EQ(narrowed(container, {0, 0, 200, 0.001f}), pf::ZeroRect);
    EXPECT_TRUE(container.overlapFlag());

    // A sliver never wider than a step, a million units tall: the band count ends the search.
    container.resetOverlapFlag();
    container.setBezierPath(rectanglePath({0, 0, 0.5f, 1e6f}));
    EXPECT_EQ(narrowed(container, {0, 0, 10, 1}), pf::ZeroRect);
    EXPECT_TRUE(container.overlapFlag());

    // Bands that move down by a unit of least precision, as a float cannot hold y + height.
    container.resetOverlapFlag();
    container.setBezierPath(rectanglePath({0, 1e8f, 0.5f, 1e8f}));
    EXPECT_EQ(narrowed(container, {0, 1.5e8f, 10, 1}), pf::ZeroRect);
    EXPECT_TRUE(container.overlapFlag());
}

// A band that meets the bounds only by a sliver (less than the two insets) is no room: the next
// band is tried, and below the bounds the layout ends.
TEST(plBezierTextContainer, SliversAtTheBoundsAreSkipped) {
    plBezierTextContainer container;
    container.setBezierPath(rectanglePath({0, 0, 100, 50}));
    EXPECT_EQ(narrowed(container, {0, 49.9f, 100, 23}), pf::ZeroRect);
    EXPECT_TRUE(container.overlapFlag());
    container.resetOverlapFlag();
    // A band reaching 3.3 into the bounds still gets its fragment.
    expectRect(narrowed(container, {0, 46.7f, 100, 23}), {0.1f, 46.8f, 99.0f, 3.1f}, 1e-3);
    // Above the bounds, the sliver is skipped for the band below.
    expectRect(narrowed(container, {0, -19.95f, 100, 20}), {0.1f, 0.15f, 99.0f, 19.8f}, 1e-3);
    EXPECT_FALSE(container.overlapFlag());
}

TEST(plBezierTextContainer, ContainsPointFollowsThePathsWindingRule) {
    plBezierTextContainer container;
    container.setContainerSize({300, 300});
    container.setBezierPath(pwtest::crescentPath());
    EXPECT_TRUE(container.containsPoint({30, 100}));
    EXPECT_FALSE(container.containsPoint({150, 100})) << "inside both discs: even-odd hole";
    EXPECT_TRUE(container.containsPoint({230, 100}));
    EXPECT_FALSE(container.containsPoint({280, 100}));
}
