// WorkerPool: runs a few pieces of one job at the same time, on the calling thread and on
// worker threads kept for the purpose.
#pragma once

#include <functional>

namespace pw {

// The workers live as long as the process and wait idle between jobs, so a job costs a wake-up
// per piece rather than a thread start. Jobs come from the main thread, one at a time.
class WorkerPool {
public:
    // How many pieces run at once at most: one per core the process may use (at least 1).
    static int threadCount();

    // Runs piece(0) ... piece(count - 1) on the calling thread and the workers, `threads` at
    // most at once, each taking the next piece as it finishes one (so more pieces than threads
    // share out uneven work), and returns when every piece has finished. When pieces throw, the
    // exception of the lowest-numbered one is rethrown here after all have finished. Nothing runs
    // for a count below 1.
    static void run(int count, const std::function<void(int piece)>& piece,
                    int threads = threadCount());
};

} // namespace pw
