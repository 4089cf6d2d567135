// Splits independent work items (rows, column strips) over a small process-wide thread pool.
#pragma once

#include <cstdint>
#include <functional>

namespace pf {

// Runs `work(begin, end)` over consecutive chunks that together cover [0, count) exactly once,
// and returns when all are done. The calling thread takes part. Work is spread only when
// `count * costPerItem` (a rough count of the float operations per item) is large enough to pay
// for the hand-over (about 2^16); otherwise it runs inline in one call. Calls made from inside
// a worker run inline, so nesting cannot deadlock. `work` must not throw.
void parallelFor(int count, int64_t costPerItem,
                 const std::function<void(int begin, int end)>& work);

// Number of threads that `parallelFor` uses, the caller included (at least 1, at most 4).
int parallelThreadCount();

// While one lives, parallelFor called on this thread runs its work inline, as it does inside a
// worker: for a small piece of work that is itself one of many spread over threads, whose loops
// would cost more to hand over than they gain. Scopes nest.
class ParallelForInline {
public:
    ParallelForInline();
    ~ParallelForInline();
    ParallelForInline(const ParallelForInline&) = delete;
    ParallelForInline& operator=(const ParallelForInline&) = delete;

private:
    bool _wasInline;
};

} // namespace pf
