// WorkerThreads: the one way work leaves the main thread. A set of threads of its own takes
// pieces of work from a queue, in the order given. Standard threads and locks throughout, so
// that ThreadSanitizer sees every hand-over (Qt's thread pool hands work over through its own
// futexes, which it cannot see).
//
// A piece works on an input of its own, moved in and not shared with the thread that started it
// (a copy, an encoded archive, bytes), or on one that thread lends and leaves alone until the
// value has come back (a recorded drawing it waits for), never on live model objects or their
// lazy caches, and hands back a value or an error through a WorkerResult. Pools sized for one kind of work (the
// canvas's bands, parallel loops, pictures' TIFF forms) are instances of their own; one-off work
// goes to background().
#pragma once

#include "platform/services/WorkerResult.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace pf {

class WorkerThreads {
public:
    // Fixed: `count` threads. OnDemand: besides them, a thread is added whenever a piece is
    // queued while every thread is busy, so that no piece waits behind another.
    enum class Growth { Fixed, OnDemand };

    explicit WorkerThreads(int count, Growth growth = Growth::Fixed);
    // Stops the threads once they have finished the pieces they hold; pieces still queued are
    // dropped.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // The process's threads for one-off work (a build started ahead, a library loaded while
    // the program reads its input): each piece starts at once. Never destroyed; a piece still
    // running at exit is waited for by its WorkerResult (see there).
    static WorkerThreads& background();
    // How many processors the calling thread may run on (at least 1): the machine's cores less
    // those its affinity mask leaves out (taskset, a container's cpuset). Every pool is sized by
    // it: threads beyond the usable cores only take turns on them.
    static int processorCount();

    // Queues `piece` for the next free thread. A piece must not throw.
    void start(std::function<void()> piece);
    // Returns once every piece started so far has finished.
    void waitForAll();

    // Runs `work(input)` on one of the threads, `input` moved there and read only there, and
    // returns the handle through which the value it returns (or the exception it throws) comes
    // back to the caller.
    template <class Input, class Work>
    auto run(Input input, Work work) -> WorkerResult<std::invoke_result_t<Work, const Input&>> {
        using Value = std::invoke_result_t<Work, const Input&>;
        WorkerResult<Value> result = WorkerResult<Value>::pending();
        start([outcome = result.outcome(), input = std::move(input),
               work = std::move(work)]() mutable {
            try {
                outcome->deliver(work(std::as_const(input)));
            } catch (...) {
                outcome->fail(std::current_exception());
            }
        });
        return result;
    }

    // Runs `work()`, which needs no input (it loads a library, readies a configuration).
    template <class Work>
    auto run(Work work) -> WorkerResult<std::invoke_result_t<Work>> {
        return run(NoInput{}, [work = std::move(work)](NoInput) { return work(); });
    }

private:
    struct NoInput {};

    void addThread();
    void work(const std::stop_token& stop);

    Growth _growth;
    std::mutex _mutex;
    std::condition_variable_any _wake;
    std::condition_variable _allDone;
    std::deque<std::function<void()>> _queue;
    int _running = 0;
    int _waiting = 0;                   // threads waiting for a piece
    std::vector<std::jthread> _threads; // last: stopped and joined before the queue goes
};

} // namespace pf
