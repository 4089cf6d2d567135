// The octree palette: leaves kept, the merge order, lookups and sums over many pixels.
#include "import/tracing/KVOctreeQuant.h"
#include "import/tracing/SampleBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Samples = KVColorQuant::Samples;

// One row holding `count` pixels of each colour in turn.
pw::SampleBitmap rowOf(const std::vector<std::pair<Samples, int>>& runs) {
    int wide = 0;
    for (const auto& run : runs)
        wide += run.second;
    pw::SampleBitmap bitmap(wide, 1, 4);
    int x = 0;
    for (const auto& [colour, count] : runs)
        for (int i = 0; i < count; ++i, ++x)
            for (int s = 0; s < 4; ++s)
                bitmap.pixel(x, 0)[s] = uint8_t(colour[size_t(s)]);
    return bitmap;
}

pf::Color colourOf(double red, double green, double blue) {
    return {float(red / 255.0), float(green / 255.0), float(blue / 255.0), 1.0f};
}

} // namespace

TEST(KVOctreeQuant, KeepsEveryLeafWhenTheColoursAreFewerThanTheMaximum) {
    // 255 and 253 differ only below the sixth bit: one leaf, their mean.
    const pw::SampleBitmap bitmap =
        rowOf({{{255, 0, 0, 255}, 1}, {{253, 0, 0, 255}, 1}, {{0, 0, 255, 255}, 2}});
    KVOctreeQuant octree(bitmap, 64, 6);
    EXPECT_EQ(octree.numberOfColours(), 0u);
    octree.analyse(bitmap);
    ASSERT_EQ(octree.numberOfColours(), 2u);
    // Depth first: blue's first child number (1) comes before red's (4).
    EXPECT_EQ(octree.colourTable(),
              (std::vector<pf::Color>{colourOf(0, 0, 255), colourOf(254, 0, 0)}));
    EXPECT_EQ(octree.indexForRGB({253, 0, 0, 255}), 1u);
    EXPECT_EQ(octree.indexForRGB({0, 0, 255, 0}), 0u);
}

TEST(KVOctreeQuant, MergesTheDeepestNodeCreatedLastWhateverItsCount) {
    // Thirteen colours under thirteen different parents, then two pairs that each share a
    // parent: the seventeenth leaf forces one merge, of the second pair's parent, though the
    // first pair holds far fewer pixels.
    std::vector<std::pair<Samples, int>> runs;
    for (uint32_t k = 0; k < 13; ++k)
        runs.push_back({{2 * k, 0, 0, 255}, 1});
    runs.push_back({{100, 50, 50, 255}, 1});
    runs.push_back({{101, 50, 50, 255}, 1});
    runs.push_back({{200, 10, 10, 255}, 100});
    runs.push_back({{200, 10, 11, 255}, 1});
    const pw::SampleBitmap bitmap = rowOf(runs);
    KVOctreeQuant octree(bitmap, 16, 8);
    octree.analyse(bitmap);

    ASSERT_EQ(octree.numberOfColours(), 16u);
    const std::vector<pf::Color>& table = octree.colourTable();
    const auto indexOf = [&](const pf::Color& colour) {
        return std::find(table.begin(), table.end(), colour) - table.begin();
    };
    EXPECT_LT(indexOf(colourOf(100, 50, 50)), 16);
    EXPECT_LT(indexOf(colourOf(101, 50, 50)), 16);
    const unsigned merged = octree.indexForRGB({200, 10, 10, 255});
    EXPECT_EQ(octree.indexForRGB({200, 10, 11, 255}), merged);
    EXPECT_FLOAT_EQ(table.at(merged).blue, float((100 * 10 + 11) / 101.0 / 255.0));
    EXPECT_NE(octree.indexForRGB({100, 50, 50, 255}), octree.indexForRGB({101, 50, 50, 255}));
}

TEST(KVOctreeQuant, EveryAnalysedPixelIndexesALeaf) {
    pw::SampleBitmap bitmap(96, 64, 4);
    uint32_t state = 12345;
    for (uint8_t& sample : bitmap.samples) {
        state = state * 1664525u + 1013904223u;
        sample = uint8_t(state >> 24);
    }
    for (unsigned bits = 3; bits <= 8; ++bits) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        KVOctreeQuant octree(bitmap, 1u << bits, bits);
        octree.analyse(bitmap);
        const unsigned leaves = octree.numberOfColours();
        EXPECT_LE(leaves, std::max(16u, 1u << bits));
        EXPECT_EQ(octree.colourTable().size(), leaves);
        for (int y = 0; y < bitmap.pixelsHigh; ++y)
            for (int x = 0; x < bitmap.pixelsWide; ++x) {
                const uint8_t* p = bitmap.pixel(x, y);
                ASSERT_LT(octree.indexForRGB({p[0], p[1], p[2], p[3]}), leaves) << x << ", " << y;
            }
    }
}

TEST(KVOctreeQuant, AColourThatReachesNoLeafIsNoIndexNotAnEightBitOne) {
    const pw::SampleBitmap bitmap = rowOf({{{255, 0, 0, 255}, 4}});
    KVOctreeQuant octree(bitmap, 256, 8);
    EXPECT_EQ(octree.indexForRGB({255, 0, 0, 255}), KVOctreeQuant::NoIndex) << "not analysed";
    octree.analyse(bitmap);
    EXPECT_EQ(octree.indexForRGB({255, 0, 0, 255}), 0u);
    EXPECT_EQ(octree.indexForRGB({0, 0, 255, 255}), 0x7fffffffu);
    EXPECT_EQ(octree.indexForRGB({255, 0, 1, 255}), 0x7fffffffu) << "missing at the last level";
}

TEST(KVOctreeQuant, SumsHoldMorePixelsThanThirtyTwoBitsCan) {
    // 255 x 17.2 million passes 2^32; with no colour bits the root is the only leaf.
    pw::SampleBitmap bitmap(4200, 4100, 4, 255);
    KVOctreeQuant octree(bitmap, 16, 0);
    octree.analyse(bitmap);
    ASSERT_EQ(octree.numberOfColours(), 1u);
    EXPECT_EQ(octree.colourForIndex(0), pf::Color::white());
}
