// The array that grows by remapping keeps every value it was given across its growths.
#include "platform/utilities/MappedArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using pf::MappedArray;

namespace {

// A million values take the mapping from its first size through several remappings, past the
// size where huge pages are asked for.
TEST(MappedArrayTest, ValuesSurviveGrowthByEachWayOfAdding) {
    constexpr uint32_t Count = 1u << 20;
    MappedArray<uint32_t> values;
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < Count / 2; ++i) {
        values.push_back(i * 3);
        expected.push_back(i * 3);
    }
    std::vector<uint32_t> block(Count / 4);
    for (uint32_t i = 0; i < block.size(); ++i)
        block[i] = ~i;
    values.append(block.data(), block.size());
    expected.insert(expected.end(), block.begin(), block.end());
    values.resize(Count + 5, 7u);
    expected.resize(Count + 5, 7u);

    ASSERT_EQ(values.size(), expected.size());
    EXPECT_TRUE(std::equal(values.begin(), values.end(), expected.begin()));
}

} // namespace
