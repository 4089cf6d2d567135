// Large buffers that are filled at once (an archive being written or read) backed by huge pages.
#pragma once

#include <cstddef>
#include <memory>

namespace pf {

// Asks that the whole 2 MiB pages inside [start, start + bytes) be backed by huge pages, which
// are faulted in 512 times less often than ordinary ones: a buffer of tens of megabytes written
// once otherwise spends much of its time in first-touch faults. A hint only: small buffers, and
// systems without transparent huge pages, are left as they are.
void adviseHugePages(void* start, size_t bytes);

// A standard allocator whose large blocks are advised as above: for the vectors and tables that
// grow to megabytes while a large drawing is saved or opened.
template <class T> struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(size_t count) {
        T* block = std::allocator<T>().allocate(count);
        adviseHugePages(block, count * sizeof(T));
        return block;
    }
    void deallocate(T* block, size_t count) { std::allocator<T>().deallocate(block, count); }

    template <class U> bool operator==(const HugePageAllocator<U>&) const { return true; }
};

} // namespace pf
