// The thread pool: every item runs exactly once, also when calls nest or come from many threads.
#include "platform/services/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(ParallelFor, EveryItemRunsExactlyOnce) {
    for (int count : {0, 1, 7, 1000, 100003}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(count);
        pf::parallelFor(count, 1 << 20, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                runs[i]++;
        });
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(runs[i].load(), 1) << i;
    }
}

TEST(ParallelFor, NestedAndConcurrentCallsComplete) {
    std::atomic<long> total{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t)
        callers.emplace_back([&] {
            pf::parallelFor(64, 1 << 20, [&](int begin, int end) {
                for (int i = begin; i < end; ++i)
                    pf::parallelFor(100, 1 << 20, [&](int b, int e) { total += e - b; });
            });
        });
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(total.load(), 3 * 64 * 100);
}
