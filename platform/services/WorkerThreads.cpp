// The worker threads: a queue under one lock, woken through a condition variable.
#include "platform/services/WorkerThreads.h"

namespace pf {

WorkerThreads::WorkerThreads(int count) {
    for (int i = 0; i < count; ++i)
        _threads.emplace_back([this](std::stop_token stop) { work(stop); });
}

WorkerThreads::~WorkerThreads() {
    for (std::jthread& thread : _threads)
        thread.request_stop();
    _wake.notify_all();
}

void WorkerThreads::start(std::function<void()> piece) {
    {
        const std::lock_guard lock(_mutex);
        _queue.push_back(std::move(piece));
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
            if (!_wake.wait(lock, stop, [this] { return !_queue.empty(); }))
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
