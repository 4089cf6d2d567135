// The thread pool behind parallelFor: a few workers started on first use, fed chunk by chunk.
#include "platform/services/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

class Pool {
public:
    explicit Pool(int workers) {
        for (int i = 0; i < workers; ++i)
            _threads.emplace_back([this] { loop(); });
    }
    int workerCount() const { return static_cast<int>(_threads.size()); }

    void run(const std::shared_ptr<Job>& job) {
        {
            std::lock_guard lock(_mutex);
            for (int i = 0; i < workerCount(); ++i)
                _queue.push_back(job);
        }
        _wake.notify_all();
        job->runChunks();
        std::unique_lock lock(job->doneMutex);
        job->done.wait(lock, [&] { return job->pendingItems.load() == 0; });
    }

private:
    void loop() {
        insideWorker = true;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return !_queue.empty(); });
                job = std::move(_queue.front());
                _queue.pop_front();
            }
            job->runChunks();
        }
    }

    std::vector<std::thread> _threads;
    std::deque<std::shared_ptr<Job>> _queue;
    std::mutex _mutex;
    std::condition_variable _wake;
};

// Never destroyed: work may still be spread while static objects are torn down at exit, and
// the workers end with the process.
Pool& pool() {
    static Pool* instance = new Pool(parallelThreadCount() - 1);
    return *instance;
}

} // namespace

int parallelThreadCount() {
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hardware, 1, MaxThreads);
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
    pool().run(job);
    insideWorker = false;
}

} // namespace pf
