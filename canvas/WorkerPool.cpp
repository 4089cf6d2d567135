// The worker pool: threads of its own waiting on a queue of pieces (standard threads and locks,
// so that the thread sanitizer sees every hand-over).
#include "canvas/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace pw {

namespace {

class Workers {
public:
    explicit Workers(int count) {
        for (int i = 0; i < count; ++i)
            _threads.emplace_back([this](std::stop_token stop) { work(stop); });
    }
    ~Workers() {
        for (std::jthread& thread : _threads)
            thread.request_stop();
        _wake.notify_all();
    }

    void start(std::function<void()> piece) {
        {
            const std::lock_guard lock(_mutex);
            _queue.push_back(std::move(piece));
        }
        _wake.notify_one();
    }

private:
    void work(const std::stop_token& stop) {
        for (;;) {
            std::function<void()> piece;
            {
                std::unique_lock lock(_mutex);
                if (!_wake.wait(lock, stop, [this] { return !_queue.empty(); }))
                    return;
                piece = std::move(_queue.front());
                _queue.pop_front();
            }
            piece();
        }
    }

    std::mutex _mutex;
    std::condition_variable_any _wake;
    std::deque<std::function<void()>> _queue;
    std::vector<std::jthread> _threads; // last: stopped and joined before the queue goes
};

Workers& workers() {
    static Workers pool(std::max(1, WorkerPool::threadCount() - 1));
    return pool;
}

} // namespace

int WorkerPool::threadCount() {
    return std::max(1, int(std::thread::hardware_concurrency()));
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
