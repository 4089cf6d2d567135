// WorkerThreads: a few threads of their own taking pieces of work from a queue, in the order
// given. Standard threads and locks throughout, so that ThreadSanitizer sees every hand-over
// (Qt's thread pool hands work over through its own futexes, which it cannot see).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pf {

class WorkerThreads {
public:
    explicit WorkerThreads(int count);
    // Stops the threads once they have finished the pieces they hold; pieces still queued are
    // dropped.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Queues `piece` for the next free thread. A piece must not throw.
    void start(std::function<void()> piece);
    // Returns once every piece started so far has finished.
    void waitForAll();

private:
    void work(const std::stop_token& stop);

    std::mutex _mutex;
    std::condition_variable_any _wake;
    std::condition_variable _allDone;
    std::deque<std::function<void()>> _queue;
    int _running = 0;
    std::vector<std::jthread> _threads; // last: stopped and joined before the queue goes
};

} // namespace pf
