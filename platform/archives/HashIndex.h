// An open-addressing table from 64-bit keys to 32-bit values, for the archive writers' lookups.
#pragma once


#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf::detail {

// Linear probing over a power-of-two table kept at most half full; no node allocations, which
// matters when an archive looks up a million scalars and objects. A key may be a hash: several
// values can then share it, and find() takes a test that picks the right one.
class HashIndex {
public:
    static constexpr uint32_t Empty = UINT32_MAX;

    // The first value stored under `key` that `accept(value)` approves; Empty if none.
    template <class Accept> uint32_t find(uint64_t key, Accept accept) const {
        if (_slots.empty())
            return Empty;
        for (size_t i = slotOf(key);; i = (i + 1) & (_slots.size() - 1)) {
            const Slot& slot = _slots[i];
            if (slot.value == Empty)
                return Empty;
            if (slot.key() == key && accept(slot.value))
                return slot.value;
        }
    }
    uint32_t find(uint64_t key) const {
        return find(key, [](uint32_t) { return true; });
    }

    // Adds `value` under `key` (value is not Empty); an existing entry is not replaced.
    void insert(uint64_t key, uint32_t value) {
        if (2 * (_count + 1) > _slots.size())
            grow();
        place(key, value);
        ++_count;
    }

private:
    // Twelve bytes rather than a padded sixteen: the tables of a large archive span megabytes,
    // and each byte of them is memory touched for the first time.
    struct Slot {
        uint32_t value = Empty;
        uint32_t keyLow = 0;
        uint32_t keyHigh = 0;

        uint64_t key() const { return uint64_t(keyHigh) << 32 | keyLow; }
    };

    size_t slotOf(uint64_t key) const {
        // Fibonacci hashing spreads pointers and float bits, whose low bits vary little.
        return size_t((key * 0x9E3779B97F4A7C15ull) >> _shift);
    }

    void place(uint64_t key, uint32_t value) {
        size_t i = slotOf(key);
        while (_slots[i].value != Empty)
            i = (i + 1) & (_slots.size() - 1);
        _slots[i] = Slot{value, uint32_t(key), uint32_t(key >> 32)};
    }

    void grow() {
        std::vector<Slot> old = std::move(_slots);
        const size_t size = old.empty() ? 64 : old.size() * 2;
        _slots.assign(size, Slot{});
        _shift = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --_shift;
        for (const Slot& slot : old)
            if (slot.value != Empty)
                place(slot.key(), slot.value);
    }

    std::vector<Slot> _slots;
    size_t _count = 0;
    unsigned _shift = 64;
};

} // namespace pf::detail
