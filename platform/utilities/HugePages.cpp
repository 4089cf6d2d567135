// Large buffers that are filled at once (an archive being written or read) backed by huge pages.
#include "platform/utilities/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace pf {

void adviseHugePages(void* start, size_t bytes) {
    constexpr uintptr_t HugePage = uintptr_t(2) << 20;
    // Below this a buffer holds at most one whole huge page: not worth a system call.
    constexpr size_t Worthwhile = 2 * HugePage;
    if (bytes < Worthwhile)
        return;
    const auto begin = reinterpret_cast<uintptr_t>(start);
    const uintptr_t first = (begin + HugePage - 1) & ~(HugePage - 1);
    const uintptr_t last = (begin + bytes) & ~(HugePage - 1);
#ifdef MADV_HUGEPAGE
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace pf
