// Conveniences on arrays.
#pragma once

#include <vector>

namespace pf {

// A new array with the elements of `array` in reverse order.
template <class T>
std::vector<T> arrayFromReverseArray(const std::vector<T>& array) {
    return std::vector<T>(array.rbegin(), array.rend());
}

} // namespace pf
