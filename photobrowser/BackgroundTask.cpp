// The threads background tasks run on.
#include "photobrowser/BackgroundTask.h"

namespace pw {

// Two, so that a reply being read never waits behind another; the running ones finish as the
// program ends.
pf::WorkerThreads& BackgroundTask::workers() {
    static pf::WorkerThreads threads(2);
    return threads;
}

std::mutex& BackgroundTask::handOver() {
    static std::mutex lock;
    return lock;
}

} // namespace pw
