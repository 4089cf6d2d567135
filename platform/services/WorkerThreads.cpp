// The worker threads: a queue under one lock, woken through a condition variable.
#include "platform/services/WorkerThreads.h"

#include <algorithm>

#include <sched.h>

namespace pf {

WorkerThreads::WorkerThreads(int count, Growth growth) : _growth(growth) {
    const std::lock_guard lock(_mutex);
    for (int i = 0; i < count; ++i)
        addThread();
}

WorkerThreads::~WorkerThreads() {
    for (std::jthread& thread : _threads)
        thread.request_stop();
    _wake.notify_all();
}

// Never destroyed: pieces may still run while static objects are torn down at exit.
WorkerThreads& WorkerThreads::background() {
    static WorkerThreads* const threads = new WorkerThreads(0, Growth::OnDemand);
    return *threads;
}

int WorkerThreads::processorCount() {
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof usable, &usable) == 0)
        return std::max(1, CPU_COUNT(&usable));
    // A mask wider than cpu_set_t (over 1,024 processors) leaves only the machine's count.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Called under the lock.
void WorkerThreads::addThread() {
    _threads.emplace_back([this](std::stop_token stop) { work(stop); });
}

void WorkerThreads::start(std::function<void()> piece) {
    {
        const std::lock_guard lock(_mutex);
        _queue.push_back(std::move(piece));
        if (_growth == Growth::OnDemand && int(_queue.size()) > _waiting)
            addThread();
    }
    _wake.notify_one();
}

void WorkerThreads::waitForAll() {
    std::unique_lock lock(_mutex);
    _allDone.wait(lock, [this] { return _queue.empty() && _running == 0; });
}

void WorkerThreads::work(const std::stop_token& stop) {
    for (;;) {
        std::function<void()> piece;
        {
            std::unique_lock lock(_mutex);
            ++_waiting;
            const bool woken = _wake.wait(lock, stop, [this] { return !_queue.empty(); });
            --_waiting;
            if (!woken)
                return;
            piece = std::move(_queue.front());
            _queue.pop_front();
            ++_running;
        }
        piece();
        piece = nullptr; // what it holds goes before its end is told
        {
            const std::lock_guard lock(_mutex);
            --_running;
        }
        _allDone.notify_all();
    }
}

} // namespace pf
