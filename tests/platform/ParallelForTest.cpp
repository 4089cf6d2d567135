// The thread pool: every item runs exactly once, also when calls nest or come from many threads,
// and the pools are as large as the cores the process may use, not the machine's.
#include "platform/services/ParallelFor.h"

#include "platform/services/WorkerThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <sched.h>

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

// Within a scope that keeps loops inline, a loop costly enough to spread runs in one call on
// the calling thread; nested scopes end where they began, and spreading comes back after.
TEST(ParallelFor, AnInlineScopeKeepsLoopsOnTheCallingThread) {
    if (pf::parallelThreadCount() < 2)
        GTEST_SKIP() << "one core: loops never spread";
    const auto threadsOfALoop = [] {
        std::vector<std::thread::id> ids(64);
        pf::parallelFor(64, 1 << 20, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                ids[size_t(i)] = std::this_thread::get_id();
                // Long enough for the helpers to wake and take chunks.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
        std::sort(ids.begin(), ids.end());
        return std::vector<std::thread::id>(ids.begin(), std::unique(ids.begin(), ids.end()));
    };
    const std::vector<std::thread::id> here{std::this_thread::get_id()};
    {
        const pf::ParallelForInline loopsHere;
        EXPECT_EQ(threadsOfALoop(), here);
        {
            const pf::ParallelForInline nested;
            EXPECT_EQ(threadsOfALoop(), here);
        }
        EXPECT_EQ(threadsOfALoop(), here) << "the inner scope ended the outer one";
    }
    bool spread = false;
    for (int attempt = 0; attempt < 20 && !spread; ++attempt)
        spread = threadsOfALoop().size() > 1;
    EXPECT_TRUE(spread) << "loops stayed inline after the scope";
}

namespace {

// Restricts the calling thread to some of the cores it may use while it lives, as taskset
// restricts a process, and gives back the mask it found.
class AffinityMask {
public:
    AffinityMask() { sched_getaffinity(0, sizeof _original, &_original); }
    ~AffinityMask() { sched_setaffinity(0, sizeof _original, &_original); }
    AffinityMask(const AffinityMask&) = delete;
    AffinityMask& operator=(const AffinityMask&) = delete;

    int usable() const { return CPU_COUNT(&_original); }

    // Keeps the first `count` of the cores it found.
    void keep(int count) {
        cpu_set_t kept;
        CPU_ZERO(&kept);
        for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&kept) < count; ++cpu)
            if (CPU_ISSET(cpu, &_original))
                CPU_SET(cpu, &kept);
        ASSERT_EQ(sched_setaffinity(0, sizeof kept, &kept), 0);
    }

private:
    cpu_set_t _original;
};

} // namespace

TEST(ParallelFor, PoolsAreSizedByTheCoresTheProcessMayUse) {
    AffinityMask mask;
    for (const int cores : {1, 2, 3, 5}) {
        if (cores > mask.usable())
            continue;
        SCOPED_TRACE(cores);
        mask.keep(cores);
        EXPECT_EQ(pf::WorkerThreads::processorCount(), cores);
        EXPECT_EQ(pf::parallelThreadCount(), std::min(cores, 4));
    }
}
