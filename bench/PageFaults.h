// The process's minor page faults: each one is a page of memory touched for the first time.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace pwbench {

inline long minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A counter of the faults since `before`, per iteration of the benchmark's loop.
inline benchmark::Counter pageFaultsSince(long before) {
    return benchmark::Counter(double(minorPageFaults() - before),
                              benchmark::Counter::kAvgIterations);
}

} // namespace pwbench
