// An array of plain values that grows in place, for tables that reach tens of megabytes.
#pragma once

#include <cstddef>
#include <type_traits>

namespace pf {

namespace detail {
// Bytes to map for `needed`: at least double the `present` mapping, in whole pages.
size_t mappedGrowth(size_t present, size_t needed);
// Maps `bytes` holding the `present` bytes at `data` (nullptr when none); throws
// std::bad_alloc when the system refuses.
void* mappedRemap(void* data, size_t present, size_t bytes);
void mappedRelease(void* data, size_t bytes);
} // namespace detail

// Keeps its values in a mapping of its own that grows by remapping: nothing is copied and no
// page is touched twice as it grows, where a vector copies everything into fresh memory each
// time it doubles. Large mappings are backed by huge pages (see adviseHugePages).
template <class T> class MappedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    MappedArray() = default;
    ~MappedArray() { detail::mappedRelease(_data, _capacity * sizeof(T)); }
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
        if (_size == _capacity)
            reserveFor(_size + 1);
        _data[_size++] = value;
    }
    void append(const T* values, size_t count) {
        if (count > _capacity - _size)
            reserveFor(_size + count);
        for (size_t i = 0; i < count; ++i)
            _data[_size + i] = values[i];
        _size += count;
    }
    // Grows to `count` values, the new ones set to `value`.
    void resize(size_t count, const T& value) {
        if (count > _capacity)
            reserveFor(count);
        for (size_t i = _size; i < count; ++i)
            _data[i] = value;
        _size = count;
    }

private:
    void reserveFor(size_t count) {
        const size_t bytes = detail::mappedGrowth(_capacity * sizeof(T), count * sizeof(T));
        _data = static_cast<T*>(detail::mappedRemap(_data, _capacity * sizeof(T), bytes));
        _capacity = bytes / sizeof(T);
    }

    T* _data = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
};

} // namespace pf
