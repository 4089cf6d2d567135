// An array of plain values that grows in place, for tables that reach tens of megabytes.
#pragma once

#include <cstddef>
#include <type_traits>

namespace pf {

namespace detail {
// Bytes to hold `needed`: at least double the `present` storage, in whole pages once mapped.
size_t mappedGrowth(size_t present, size_t needed);
// Storage of `bytes` holding the `present` bytes at `data` (nullptr when none); throws
// std::bad_alloc when the system refuses.
void* mappedRemap(void* data, size_t present, size_t bytes);
void mappedRelease(void* data, size_t bytes);
} // namespace detail

// Keeps its values, once they pass a megabyte, in a mapping of its own that grows by remapping:
// nothing is copied and no page is touched twice as it grows, where a vector copies everything
// into fresh memory each time it doubles. Large mappings are backed by huge pages (see
// adviseHugePages); small arrays stay on the heap.
template <class T> class MappedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    MappedArray() = default;
    ~MappedArray() { detail::mappedRelease(_data, _storage); }
    MappedArray(const MappedArray&) = delete;
    MappedArray& operator=(const MappedArray&) = delete;

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T* data() { return _data; }
    const T* data() const { return _data; }
    T& operator[](size_t i) { return _data[i]; }
    const T& operator[](size_t i) const { return _data[i]; }
    const T* begin() const { return _data; }
    const T* end() const { return _data + _size; }

    void push_back(const T& value) {
        if (_size == capacity())
            reserveFor(_size + 1);
        _data[_size++] = value;
    }
    void append(const T* values, size_t count) {
        if (count > capacity() - _size)
            reserveFor(_size + count);
        for (size_t i = 0; i < count; ++i)
            _data[_size + i] = values[i];
        _size += count;
    }
    // Grows to `count` values, the new ones set to `value`.
    void resize(size_t count, const T& value) {
        if (count > capacity())
            reserveFor(count);
        for (size_t i = _size; i < count; ++i)
            _data[i] = value;
        _size = count;
    }

private:
    size_t capacity() const { return _storage / sizeof(T); }
    void reserveFor(size_t count) {
        const size_t bytes = detail::mappedGrowth(_storage, count * sizeof(T));
        _data = static_cast<T*>(detail::mappedRemap(_data, _storage, bytes));
        _storage = bytes;
    }

    T* _data = nullptr;
    size_t _size = 0;
    size_t _storage = 0; // bytes
};

} // namespace pf
