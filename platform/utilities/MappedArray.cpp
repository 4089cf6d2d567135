// An array of plain values that grows in place, for tables that reach tens of megabytes.
#include "platform/utilities/MappedArray.h"

#include "platform/utilities/HugePages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace pf::detail {

namespace {

// Below this an array lives on the heap: the small archives written for each of many objects
// (comparing styles, copying) then cost no system call.
constexpr size_t Mapped = size_t(1) << 20;

size_t pageSize() {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}

} // namespace

size_t mappedGrowth(size_t present, size_t needed) {
    constexpr size_t Least = 256;
    const size_t bytes = std::max({needed, present * 2, Least});
    if (bytes < Mapped)
        return bytes;
    return (bytes + pageSize() - 1) / pageSize() * pageSize();
}

void* mappedRemap(void* data, size_t present, size_t bytes) {
    if (bytes < Mapped) {
        void* grown = std::realloc(data, bytes);
        if (!grown)
            throw std::bad_alloc();
        return grown;
    }
    void* mapped = present >= Mapped
                       ? mremap(data, present, bytes, MREMAP_MAYMOVE)
                       : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                              -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    adviseHugePages(mapped, bytes);
    if (present < Mapped && data) {
        std::memcpy(mapped, data, present);
        std::free(data);
    }
    return mapped;
}

void mappedRelease(void* data, size_t bytes) {
    if (bytes >= Mapped)
        munmap(data, bytes);
    else
        std::free(data);
}

} // namespace pf::detail
