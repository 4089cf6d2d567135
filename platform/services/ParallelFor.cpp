// The helpers behind parallelFor: a few worker threads started on first use, fed chunk by chunk.
#include "platform/services/ParallelFor.h"

#include "platform/services/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace pf {

namespace {

// Below this many operations a job costs more to hand over than to run.
constexpr int64_t MinParallelCost = int64_t{1} << 16;
// Helpers share the machine with the rest of the program: a few threads are enough for the
// memory-bound passes this serves (measured: no gain beyond four on a 2,000 x 2,000 blur).
constexpr int MaxThreads = 4;

thread_local bool insideWorker = false;

struct Job {
    const std::function<void(int, int)>* work = nullptr;
    int count = 0;
    int chunkSize = 1;
    std::atomic<int> nextBegin{0};
    std::atomic<int> pendingItems{0};
    std::mutex doneMutex;
    std::condition_variable done;

    // Takes chunks until none are left; the call finishing the last item wakes the caller.
    void runChunks() {
        for (;;) {
            const int begin = nextBegin.fetch_add(chunkSize);
            if (begin >= count)
                return;
            const int end = std::min(count, begin + chunkSize);
            (*work)(begin, end);
            if (pendingItems.fetch_sub(end - begin) == end - begin) {
                std::lock_guard lock(doneMutex);
                done.notify_all();
            }
        }
    }
};

// The helpers take chunks beside the caller; a job left with none to take ends at once. Never
// destroyed: work may still be spread while static objects are torn down at exit.
WorkerThreads& helpers() {
    static WorkerThreads* const threads = new WorkerThreads(parallelThreadCount() - 1);
    return *threads;
}

void spread(const std::shared_ptr<Job>& job) {
    for (int i = 0; i < parallelThreadCount() - 1; ++i)
        helpers().start([job] {
            insideWorker = true;
            job->runChunks();
        });
    job->runChunks();
    std::unique_lock lock(job->doneMutex);
    job->done.wait(lock, [&] { return job->pendingItems.load() == 0; });
}

} // namespace

ParallelForInline::ParallelForInline() : _wasInline(std::exchange(insideWorker, true)) {}

ParallelForInline::~ParallelForInline() {
    insideWorker = _wasInline;
}

int parallelThreadCount() {
    return std::clamp(WorkerThreads::processorCount(), 1, MaxThreads);
}

void parallelFor(int count, int64_t costPerItem, const std::function<void(int, int)>& work) {
    if (count <= 0)
        return;
    const int threads = parallelThreadCount();
    if (insideWorker || threads < 2 || count < 2 ||
        static_cast<int64_t>(count) * std::max<int64_t>(costPerItem, 1) < MinParallelCost) {
        work(0, count);
        return;
    }
    auto job = std::make_shared<Job>();
    job->work = &work;
    job->count = count;
    // A few chunks per thread even out rows of unequal cost.
    job->chunkSize = std::max(1, count / (threads * 4));
    job->pendingItems = count;
    // The caller works too: a parallelFor inside its chunks must not queue behind this job.
    insideWorker = true;
    spread(job);
    insideWorker = false;
}

} // namespace pf
