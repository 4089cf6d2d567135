// A path cut into the dashes of a PDF dash pattern.
#include "import/conversion/PdfDashedPath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Each subpath as its first and last point: {x0, y0, x1, y1}.
std::vector<std::array<double, 4>> pieces(const pf::PlatformPath& path) {
    std::vector<std::array<double, 4>> found;
    for (const pf::PathElement& element : path.elements()) {
        const pf::PointD p = element.endPoint();
        if (element.type == pf::PathElementType::MoveTo)
            found.push_back({p.x, p.y, p.x, p.y});
        else if (!found.empty())
            found.back()[2] = p.x, found.back()[3] = p.y;
    }
    return found;
}

pf::PlatformPath line(double length) {
    pf::PlatformPath path;
    path.moveTo({0, 0});
    path.lineTo({length, 0});
    return path;
}

} // namespace

TEST(PdfDashedPath, DashesFollowThePatternAndItsPhase) {
    using Pieces = std::vector<std::array<double, 4>>;
    const struct {
        const char* name;
        std::vector<float> pattern;
        float phase;
        Pieces expected;
    } cases[] = {
        {"on off", {10, 5}, 0, {{0, 0, 10, 0}, {15, 0, 25, 0}, {30, 0, 40, 0}}},
        {"phase inside the first dash", {10, 5}, 4, {{0, 0, 6, 0}, {11, 0, 21, 0}, {26, 0, 36, 0}}},
        {"phase inside a gap", {10, 5}, 12, {{3, 0, 13, 0}, {18, 0, 28, 0}, {33, 0, 40, 0}}},
        {"negative phase", {10, 5}, -5, {{5, 0, 15, 0}, {20, 0, 30, 0}, {35, 0, 40, 0}}},
        {"odd count repeats", {10}, 0, {{0, 0, 10, 0}, {20, 0, 30, 0}}},
        {"dots of length 0", {0, 20}, 0, {{0, 0, 0.00002, 0}, {20, 0, 20.00002, 0}, {40, 0, 40.00002, 0}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<pf::PlatformPath> dashed =
            pw::dashedPath(line(40), row.pattern, row.phase, 0.1);
        ASSERT_TRUE(dashed);
        const Pieces found = pieces(*dashed);
        ASSERT_EQ(found.size(), row.expected.size());
        for (size_t i = 0; i < found.size(); ++i)
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(found[i][k], row.expected[i][k], 1e-6) << "piece " << i;
    }
}

// A dash keeps the corner it runs over, a closed subpath runs on through its closing segment,
// and each subpath starts the pattern anew.
TEST(PdfDashedPath, CornersClosesAndSubpaths) {
    pf::PlatformPath path = pf::PlatformPath::rect({0, 0, 10, 10});
    path.moveTo({0, 20});
    path.lineTo({8, 20});
    const std::optional<pf::PlatformPath> dashed = pw::dashedPath(path, std::vector<float>{15, 5}, 0, 0.1);
    ASSERT_TRUE(dashed);
    const auto found = pieces(*dashed);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(dashed->elementAt(2).points[0], pf::PointD(10, 5)); // the first dash turns
    EXPECT_NEAR(found[1][0], 10, 1e-9); // from (10, 10) back along the top...
    EXPECT_NEAR(found[1][3], 5, 1e-9);  // ...and down the closing side to (0, 5)
    EXPECT_NEAR(found[2][0], 0, 1e-9);  // the second subpath starts with a dash
    EXPECT_NEAR(found[2][2], 8, 1e-9);
}

TEST(PdfDashedPath, PatternsThatDashNothingOrTooFinelyGiveNothing) {
    const pf::PlatformPath path = line(100);
    for (const std::vector<float>& pattern :
         {std::vector<float>{}, {0, 0}, {5, -1}, {5, std::numeric_limits<float>::infinity()}})
        EXPECT_FALSE(pw::dashedPath(path, pattern, 0, 0.1));
    EXPECT_FALSE(pw::dashedPath(line(1e9), std::vector<float>{1, 1}, 0, 0.1));
    EXPECT_FALSE(pw::dashedPath(path, std::vector<float>{1, 1}, std::nanf(""), 0.1));
    EXPECT_TRUE(pw::dashedPath(line(1000), std::vector<float>{1, 1}, 0, 0.1));
}
