// The worker pool: the caller and worker threads of its own share out the pieces of a job.
#include "canvas/WorkerPool.h"

#include "platform/services/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <latch>
#include <vector>

namespace pw {

namespace {

pf::WorkerThreads& workers() {
    static pf::WorkerThreads pool(std::max(1, WorkerPool::threadCount() - 1));
    return pool;
}

} // namespace

int WorkerPool::threadCount() {
    return pf::WorkerThreads::processorCount();
}

// Every taker, the caller among them, takes the next piece not yet taken until none is left:
// a piece that takes longer, or a thread the system holds back, delays only its own taker.
void WorkerPool::run(int count, const std::function<void(int piece)>& piece, int threads) {
    if (count < 1)
        return;
    std::vector<std::exception_ptr> failures(size_t(count), nullptr);
    std::atomic<int> next{0};
    const auto takePieces = [&] {
        for (int index = next.fetch_add(1); index < count; index = next.fetch_add(1)) {
            try {
                piece(index);
            } catch (...) {
                failures[size_t(index)] = std::current_exception();
            }
        }
    };
    const int helpers = std::clamp(std::min(count, threads), 1, threadCount()) - 1;
    std::latch done(helpers);
    for (int helper = 0; helper < helpers; ++helper) {
        workers().start([&] {
            takePieces();
            done.count_down();
        });
    }
    takePieces();
    done.wait();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace pw
