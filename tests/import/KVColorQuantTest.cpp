// The uniform palette: clamped sizes, the index by colour bits and the palette's colours.
#include "import/tracing/KVColorQuant.h"
#include "import/tracing/KVOctreeQuant.h"
#include "import/tracing/SampleBitmap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Shared by every test here. Its pixels are never filled in, since the checks concern only sizes,
// palette entries and indices; the unequal sides would show up a swapped width and height.
const pw::SampleBitmap TinyBitmap(2, 3, 4);

// Rounds instead of truncating: a palette value such as 182 / 255 may come back from float a hair
// under 182, and cutting it to 181 could move it into another entry.
KVColorQuant::Samples samplesOf(const pf::Color& colour) {
    const auto sample = [](float unit) { return uint32_t(std::lround(unit * 255.0f)); };
    return {sample(colour.red), sample(colour.green), sample(colour.blue), 255};
}

} // namespace

TEST(KVColorQuant, ClampsTheMaximumAndTheBitsInBothQuantisers) {
    struct Case {
        unsigned maxColours, bits;
        int expectedMax, expectedBits;
    };
    // The two limits act separately: the maximum is held to 16..256, the bits only to at most 8,
    // so 0 bits stay 0 and 8 colours at 3 bits become 16 colours, still at 3 bits.
    const Case cases[] = {{8, 3, 16, 3},    {0, 0, 16, 0},     {64, 6, 64, 6},
                          {256, 8, 256, 8}, {300, 12, 256, 8}, {4096, 9, 256, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxColours << " colours, " << c.bits << " bits");
        KVColorQuant uniform(TinyBitmap, c.maxColours, c.bits);
        KVOctreeQuant octree(TinyBitmap, c.maxColours, c.bits);
        EXPECT_EQ(uniform.maxColours(), c.expectedMax);
        EXPECT_EQ(uniform.colourBits(), c.expectedBits);
        EXPECT_EQ(octree.maxColours(), c.expectedMax);
        EXPECT_EQ(octree.colourBits(), c.expectedBits);
        EXPECT_EQ(uniform.numberOfColours(), unsigned(c.expectedMax));
        EXPECT_EQ(uniform.colourTable().size(), size_t(c.expectedMax));
    }
    EXPECT_EQ(KVColorQuant(TinyBitmap, 16, 8).imageSize(), pf::Size(2, 3));
}

TEST(KVColorQuant, IndexTakesEachChannelsHighBitsRedHighest) {
    // R 10100101, G 01011010, B 11000011.
    const KVColorQuant::Samples colour{0xA5, 0x5A, 0xC3, 0};
    struct Case {
        unsigned bits, expected;
    };
    // The digit separators part red, green and blue. Bits beyond an even share go to red first,
    // then green: 7 bits split 3-2-2, so the top bits 101, 01 and 11 join to 0b1010111, entry 87.
    const Case cases[] = {{3, 0b1'0'1},    {4, 0b10'0'1},    {5, 0b10'01'1},
                          {6, 0b10'01'11}, {7, 0b101'01'11}, {8, 0b101'010'11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits");
        KVColorQuant quantiser(TinyBitmap, 1u << c.bits, c.bits);
        EXPECT_EQ(quantiser.indexForRGB(colour), c.expected);
        // The fourth sample is 255 for black and 0 for white, yet they still get the first and
        // last entries: it has no part in the index.
        EXPECT_EQ(quantiser.indexForRGB({0, 0, 0, 255}), 0u);
        EXPECT_EQ(quantiser.indexForRGB({255, 255, 255, 0}), (1u << c.bits) - 1);
    }
}

TEST(KVColorQuant, PaletteRunsFromBlackToWhiteAndEachEntryIndexesItself) {
    for (unsigned bits = 3; bits <= 8; ++bits) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        KVColorQuant quantiser(TinyBitmap, 1u << bits, bits);
        const std::vector<pf::Color>& table = quantiser.colourTable();
        EXPECT_EQ(table.front(), pf::Color::black());
        EXPECT_EQ(quantiser.colourForIndex((1u << bits) - 1), pf::Color::white());
        // Stops at 1 << bits, not at the table's size: with 3 bits the table has 16 entries, and
        // the upper eight would index to their twins below.
        for (unsigned i = 0; i < (1u << bits); ++i)
            EXPECT_EQ(quantiser.indexForRGB(samplesOf(table[i])), i) << "entry " << i;
    }
}

TEST(KVColorQuant, FieldsWidenByRepeatingTheirBits) {
    struct Case {
        unsigned bits, index;
        uint32_t red, green, blue;
    };
    // A field is repeated from the top until it fills eight bits: 101 becomes 10110110, or 182,
    // and 10 becomes 10101010, or 170. Thus a full field reaches 255, where a plain shift would
    // leave two bits at 192.
    const Case cases[] = {
        {6, 0b10'01'11, 0b10101010, 0b01010101, 255},
        {8, 0b101'010'11, 0b10110110, 0b01001001, 255},
        {7, 0b011'00'10, 0b01101101, 0, 0b10101010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, entry " << c.index);
        KVColorQuant quantiser(TinyBitmap, 1u << c.bits, c.bits);
        EXPECT_EQ(quantiser.colourForIndex(c.index),
                  pf::Color(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 1.0f));
    }
}

TEST(KVColorQuant, ThreeBitPaletteRepeatsItsEightColoursUpToTheClampedSixteen) {
    KVColorQuant quantiser(TinyBitmap, 8, 3);
    ASSERT_EQ(quantiser.numberOfColours(), 16u);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(quantiser.colourForIndex(i + 8), quantiser.colourForIndex(i)) << i;
    // The bound is the clamped palette size, not the 8 colours asked for: 15 is still valid and 16
    // is the first index to throw.
    EXPECT_THROW(quantiser.colourForIndex(16), std::out_of_range);
}
