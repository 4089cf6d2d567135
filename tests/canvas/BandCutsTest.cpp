// Cutting an area's rows into bands of about equal drawing cost.
#include "canvas/BandCuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using pw::BandCosts;
using pw::RowSpan;

// What a band between two edges costs, as balancedBandEdges counts it.
double bandCost(int a, int b, const std::vector<RowSpan>& elements, const BandCosts& costs) {
    double cost = costs.perRow * (b - a);
    for (const RowSpan& span : elements) {
        const int first = std::max(span.first, a), end = std::min(span.end, b);
        if (end > first)
            cost += 1.0 + costs.perPixel * span.width * (end - first);
    }
    return cost;
}

// Ten elements of one row each, starting at each of `rows`.
std::vector<RowSpan> crowdAt(std::initializer_list<int> rows) {
    std::vector<RowSpan> elements;
    for (int row : rows)
        for (int i = 0; i < 10; ++i)
            elements.push_back({row, row + 1, 10.0});
    return elements;
}

TEST(BandCuts, EdgesCoverTheRowsInOrderAndSplitTheCostEvenly) {
    struct Case {
        const char* name;
        int top, bottom, bands;
        std::vector<RowSpan> elements;
        std::vector<int> expected; // empty: only the invariants and the balance
    };
    const BandCosts costs{0.01, 0.001};
    std::vector<RowSpan> crowdedTop;
    for (int i = 0; i < 400; ++i)
        crowdedTop.push_back({i % 100, i % 100 + 20, 30.0});
    const std::vector<Case> cases{
        {"nothing drawn: even rows", 0, 100, 4, {}, {0, 25, 50, 75, 100}},
        {"one band", 10, 90, 1, crowdAt({20, 30}), {10, 90}},
        {"all the elements in three rows: a band each", 0, 300, 3, crowdAt({10, 150, 290}), {}},
        {"elements crowded at the top", 0, 1000, 8, crowdedTop, {}},
        {"more bands than rows", 5, 8, 6, crowdAt({6}), {}},
        {"elements beyond the rows count for nothing",
         100,
         200,
         2,
         {{0, 50, 100.0}, {250, 300, 100.0}},
         {100, 150, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> edges =
            pw::balancedBandEdges(c.top, c.bottom, c.bands, c.elements, costs);
        if (!c.expected.empty()) {
            EXPECT_EQ(edges, c.expected);
        }
        ASSERT_GE(edges.size(), 2u);
        EXPECT_LE(int(edges.size()) - 1, c.bands);
        EXPECT_EQ(edges.front(), c.top);
        EXPECT_EQ(edges.back(), c.bottom);
        for (size_t i = 1; i < edges.size(); ++i)
            EXPECT_LT(edges[i - 1], edges[i]);
    }
}

TEST(BandCuts, TheCostliestBandIsNoDearerThanAnEvenSplitsOne) {
    // Most of the work in the first tenth of the rows, as on a page drawn at its top.
    std::vector<RowSpan> elements;
    for (int i = 0; i < 900; ++i)
        elements.push_back({(i * 7) % 100, (i * 7) % 100 + 12, 40.0});
    for (int i = 0; i < 100; ++i)
        elements.push_back({100 + (i * 37) % 880, 112 + (i * 37) % 880, 40.0});
    const BandCosts costs{1.0 / 300.0, 1920.0 / 4000.0};
    const auto costliest = [&](const std::vector<int>& edges) {
        double worst = 0.0;
        for (size_t i = 1; i < edges.size(); ++i)
            worst = std::max(worst, bandCost(edges[i - 1], edges[i], elements, costs));
        return worst;
    };
    const std::vector<int> balanced = pw::balancedBandEdges(0, 1000, 8, elements, costs);
    const std::vector<int> even = pw::balancedBandEdges(0, 1000, 8, {}, costs);
    EXPECT_EQ(balanced.size(), 9u);
    // The crowded rows get most of the bands.
    EXPECT_LT(balanced[4], 100);
    EXPECT_LT(costliest(balanced), 0.5 * costliest(even));
}

} // namespace
