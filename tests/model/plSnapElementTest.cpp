// Snap candidates: ordering, projection and the pair rule that turns the nearest two candidates
// into a snapped point.
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plHighlightObject.h"
#include "model/settings/plSnapElement.h"

#include "geometry/KVBezierPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Builds snap candidates by hand and checks how two of them are ordered and combined. intersect()
// takes the pair, moves the point passed to it, and returns which candidates account for the
// result: 1 for the first, 2 for the second, 3 for both and 0 for neither. The reach of a crossing
// is measured in multiples of the gravity g. Some pairs also gain a hint, which shows up as an
// extra attribute on a candidate.
std::shared_ptr<plSnapElement> lineAt(EUPoint2d origin, double degrees, double distance) {
    const double a = degrees * std::numbers::pi / 180.0;
    auto line = plSnapElement::SnapElementWithLineFrom(
        EULine2d(origin, EUVector2d(std::cos(a), std::sin(a))), distance);
    // This cross is the one attribute a candidate starts with, and the attribute counts further
    // down build on it.
    line->appendAttribute(plHighlightObject::highlightCross({float(origin._x), float(origin._y)}));
    return line;
}

std::shared_ptr<plSnapElement> pointAt(EUPoint2d p, double distance) {
    auto point = plSnapElement::SnapElementWithPoint(p, distance);
    point->appendAttribute(plHighlightObject::highlightCross({float(p._x), float(p._y)}));
    return point;
}

// A square from (0, 0) to (100, 100).
std::shared_ptr<const plDatabaseElement> square() {
    return plDatabaseShape::shapeCreateWithKVBezierPath(
        KVBezierPath::bezierPathFromStringPathDescrition("M 0 0 L 100 0 L 100 100 L 0 100 Z "),
        nullptr);
}

} // namespace

TEST(plSnapElementTest, CompareOrdersByDistanceAndNaNComparesAsGreater) {
    // compare() gives 1 whenever a NaN is involved, even with the operands swapped, so it is no
    // consistent order by itself. nearerThan() puts a NaN distance last and is false both ways for
    // two NaNs, as a strict weak ordering requires.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double a, b;
        int expected;
    } cases[] = {{1, 2, -1}, {2, 1, 1}, {3, 3, 0}, {nan, 1, 1}, {1, nan, 1}, {nan, nan, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(pointAt({}, c.a)->compare(*pointAt({}, c.b)), c.expected);
    }
    EXPECT_TRUE(plSnapElement::nearerThan(*pointAt({}, 1), *pointAt({}, nan)));
    EXPECT_FALSE(plSnapElement::nearerThan(*pointAt({}, nan), *pointAt({}, 1)));
    EXPECT_FALSE(plSnapElement::nearerThan(*pointAt({}, nan), *pointAt({}, nan)));
}

// With g = 5 a crossing may lie up to 20 from the start (10, 1). The line through (20, 0) crosses
// about 10 away and is taken; the one through (-300, 0) crosses about 310 away, so the point drops
// straight onto the first line at (10, 0). Two degrees apart still counts as crossing, half a
// degree does not.
TEST(plSnapElementTest, PairRuleTable) {
    const double g = 5.0;
    const pf::Point start{10.0f, 1.0f};
    const struct {
        const char* name;
        std::shared_ptr<plSnapElement> a, b;
        pf::Point expected;
        int explains;
    } cases[] = {
        {"perpendicular lines meet at their crossing", lineAt({0, 0}, 0, 1), lineAt({12, 0}, 90, 2),
         {12, 0}, 3},
        {"half a degree apart counts as parallel: onto a", lineAt({0, 0}, 0, 1),
         lineAt({0, 3}, 0.5, 2), {10, 0}, 1},
        {"179.5 degrees is parallel too", lineAt({0, 0}, 0, 1), lineAt({0, 3}, 179.5, 2),
         {10, 0}, 1},
        {"a shallow crossing far away is refused: onto a", lineAt({0, 0}, 0, 1),
         lineAt({-300, 0}, 2, 2), {10, 0}, 1},
        {"a shallow crossing within 4 g is taken", lineAt({0, 0}, 0, 1), lineAt({20, 0}, 2, 2),
         {20, 0}, 3},
        {"a point second behind a line wins", lineAt({0, 0}, 0, 1), pointAt({11, 2}, 2),
         {11, 2}, 2},
        {"a nearer point wins", pointAt({9, 2}, 1), lineAt({0, 0}, 0, 2), {9, 2}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // intersect() overwrites its point, so each case begins from a fresh copy of the start.
        pf::Point p = start;
        EXPECT_EQ(plSnapElement::intersect(*c.a, *c.b, p, g), c.explains);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4);
    }
}

TEST(plSnapElementTest, LineAndElementPointSnapToTheOutlineWithinFourGravities) {
    const double g = 5.0;
    auto onElement = plSnapElement::SnapElementWithElement(square(), {100, 50}, 1);
    // The horizontal line y = 40 crosses the square's right edge at (100, 40), 15 (3 g) away.
    auto line = lineAt({0, 40}, 0, 2);
    pf::Point p{100, 55};
    EXPECT_EQ(plSnapElement::intersect(*onElement, *line, p, g), plSnapElement::SecondExplains);
    EXPECT_EQ(p, (pf::Point{100, 40}));
    // The line's own cross comes first and the new intersection label is appended after it, hence
    // index 1.
    ASSERT_EQ(line->attributes().size(), 2u);
    EXPECT_EQ(line->attributes()[1]->text(), "intersection");
    EXPECT_EQ(line->attributes()[1]->textMode(), plHighlightObject::TextLeft);

    // Five gravities away the crossing is out of reach: onto the line, no new hint.
    auto far = lineAt({0, 20}, 0, 1);
    p = {100, 45};
    EXPECT_EQ(plSnapElement::intersect(*far, *onElement, p, g), plSnapElement::FirstExplains);
    // Dropping straight down onto y = 20 gives the same coordinates as the crossing at (100, 20),
    // so the position alone cannot tell the two outcomes apart. The unchanged attribute count
    // below does.
    EXPECT_EQ(p, (pf::Point{100, 20}));
    EXPECT_EQ(far->attributes().size(), 1u);
}

TEST(plSnapElementTest, TwoElementPointsLeaveThePointAlone) {
    auto a = plSnapElement::SnapElementWithElement(square(), {0, 0}, 1);
    auto b = plSnapElement::SnapElementWithElement(square(), {100, 0}, 2);
    pf::Point p{3, 4};
    // Neither candidate offers a line to project onto or cross, so the result is 0 and the point
    // keeps its value.
    EXPECT_EQ(plSnapElement::intersect(*a, *b, p, 5), 0);
    EXPECT_EQ(p, (pf::Point{3, 4}));
}
