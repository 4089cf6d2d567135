// Lets clang build qpdf's headers in C++20: clang checks the destructor of qpdf's vector of JSON
// values while JSON is still incomplete (libstdc++ 12 makes it constexpr); declaring its
// specialization first, and defining it once JSON is complete, defers that check. Included
// before everything else by clang builds only.
#pragma once

#include <vector>

class JSON;
template <> constexpr std::vector<JSON>::~vector() noexcept;

#include <qpdf/JSON.hh>

template <> constexpr std::vector<JSON>::~vector() noexcept {
    clear();
}
