// Paths as contours and a path cut to a region: what is kept whole, cut or left out, under
// either winding rule.
#include "geometry/PathClipping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using pw::ContourArray;

namespace {

pf::PlatformPath squares(std::initializer_list<pf::Rect> rects, pf::WindingRule rule) {
    pf::PlatformPath path;
    for (const pf::Rect& r : rects)
        path.appendPath(pf::PlatformPath::rect(r));
    path.setWindingRule(rule);
    return path;
}

// The even-odd area of contours whose holes turn against their outer contours, as the clipper
// answers them.
double area(const ContourArray& contours) {
    double twice = 0;
    for (const pw::Contour& c : contours)
        for (size_t i = 0; i < c.size(); ++i) {
            const pf::Point& a = c[i];
            const pf::Point& b = c[(i + 1) % c.size()];
            twice += double(a.x) * b.y - double(b.x) * a.y;
        }
    return std::abs(twice) / 2;
}

} // namespace

// Two overlapping squares fill their overlap under the non-zero rule and leave it out under
// the even-odd rule; the contours cover what the path fills either way.
TEST(PathClipping, FilledContoursFollowTheWindingRule) {
    const std::initializer_list<pf::Rect> overlapping = {{0, 0, 20, 20}, {10, 10, 20, 20}};
    EXPECT_NEAR(area(pw::filledContours(squares(overlapping, pf::WindingRule::NonZero), 0.1)),
                700.0, 1e-3);
    const ContourArray evenOdd =
        pw::filledContours(squares(overlapping, pf::WindingRule::EvenOdd), 0.1);
    EXPECT_EQ(evenOdd.size(), 2u) << "the subpaths as they are";
    const pf::AffineTransform shift = pf::AffineTransform::translation(5, 0);
    const ContourArray moved = pw::contoursOfPath(pf::PlatformPath::rect({0, 0, 4, 4}), 0.1, shift);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.front().size(), 4u) << "closed without repeating its first point";
    EXPECT_NE(std::find(moved.front().begin(), moved.front().end(), pf::Point(5, 0)),
              moved.front().end());
}

// The part of a 10-point band inside the oval's right end: the integral of its half width.
TEST(PathClipping, ASubjectIsKeptWholeCutOrLeftOut) {
    const ContourArray region = pw::filledContours(pf::PlatformPath::oval({0, 0, 100, 60}), 0.02);
    const pf::Rect band{50, 25, 100, 10};
    const struct {
        const char* name;
        pf::PlatformPath subject;
        std::optional<double> keptArea; // nothing: kept as it is
    } cases[] = {
        {"inside", squares({{30, 20, 40, 20}}, pf::WindingRule::NonZero), std::nullopt},
        {"filling the oval", pf::PlatformPath::oval({0, 0, 100, 60}), std::nullopt},
        {"outside", squares({{90, 50, 20, 20}}, pf::WindingRule::NonZero), 0.0},
        {"half out", squares({band}, pf::WindingRule::NonZero), 497.7},
        {"wound twice, non-zero", squares({band, band}, pf::WindingRule::NonZero), 497.7},
        {"wound twice, even-odd", squares({band, band}, pf::WindingRule::EvenOdd), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ContourArray> kept = pw::clippedToRegion(c.subject, region, 0.02);
        ASSERT_EQ(kept.has_value(), c.keptArea.has_value());
        if (kept) {
            EXPECT_NEAR(area(*kept), *c.keptArea, 0.5);
        }
    }
}
