// The worker service: values and errors come back to the caller, one-off work never waits
// behind other work, and the last handle on a result waits for the work's end.
#include "platform/services/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(WorkerThreads, TheWorkReadsItsOwnInputAndItsValueOrErrorComesBack) {
    std::vector<int> input{1, 2, 3};
    const pf::WorkerResult<int> sum = pf::WorkerThreads::background().run(
        input, [](const std::vector<int>& numbers) {
            int total = 0;
            for (int number : numbers)
                total += number;
            return total;
        });
    input.push_back(100); // the caller's own, not the work's
    EXPECT_EQ(sum.get(), 6);
    EXPECT_TRUE(sum.isReady());
    const pf::WorkerResult<int> copy = sum;
    EXPECT_EQ(copy.get(), 6);

    const pf::WorkerResult<int> failed = pf::WorkerThreads::background().run(
        []() -> int { throw std::runtime_error("unreadable"); });
    try {
        failed.get();
        ADD_FAILURE() << "the work's exception comes back";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "unreadable");
    }

    EXPECT_FALSE(pf::WorkerResult<int>().valid());
    EXPECT_EQ(pf::WorkerResult<int>::ready(4).get(), 4);
}

// The first piece waits for the second: with a fixed set of busy threads it would wait forever.
TEST(WorkerThreads, OneOffWorkStartsAtOnceBesideWorkThatWaits) {
    std::promise<int> answer;
    std::shared_future<int> answered = answer.get_future().share();
    std::vector<pf::WorkerResult<int>> waiting;
    for (int i = 0; i < pf::WorkerThreads::processorCount() + 2; ++i)
        waiting.push_back(pf::WorkerThreads::background().run([answered] { return answered.get(); }));
    const pf::WorkerResult<bool> answering = pf::WorkerThreads::background().run([&answer] {
        answer.set_value(7);
        return true;
    });
    EXPECT_TRUE(answering.get());
    for (const pf::WorkerResult<int>& result : waiting)
        EXPECT_EQ(result.get(), 7);
}

TEST(WorkerThreads, TheLastHandleDroppedWaitsForTheWork) {
    std::atomic<bool> ended{false};
    {
        const pf::WorkerResult<bool> result = pf::WorkerThreads::background().run([&ended] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ended = true;
            return true;
        });
        const pf::WorkerResult<bool> copy = result; // a copy dropped first waits for nothing
    }
    EXPECT_TRUE(ended.load());
}

TEST(WorkerThreads, AFixedSetRunsEveryPieceAndWaitsForAll) {
    pf::WorkerThreads threads(2);
    std::atomic<int> pieces{0};
    for (int i = 0; i < 50; ++i)
        threads.start([&pieces] { ++pieces; });
    threads.waitForAll();
    EXPECT_EQ(pieces.load(), 50);
}
