// An array of plain values that grows in place, for tables that reach tens of megabytes.
#include "platform/utilities/MappedArray.h"

#include "platform/utilities/HugePages.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace pf::detail {

size_t mappedGrowth(size_t present, size_t needed) {
    // Mapped but untouched memory costs nothing: start large enough that a small archive
    // never remaps.
    constexpr size_t Least = size_t(64) << 10;
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t bytes = std::max({needed, present * 2, Least});
    return (bytes + page - 1) / page * page;
}

void* mappedRemap(void* data, size_t present, size_t bytes) {
    void* mapped = data ? mremap(data, present, bytes, MREMAP_MAYMOVE)
                        : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                               -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    adviseHugePages(mapped, bytes);
    return mapped;
}

void mappedRelease(void* data, size_t bytes) {
    if (data)
        munmap(data, bytes);
}

} // namespace pf::detail
