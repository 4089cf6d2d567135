// The error a filter raises for missing or unusable inputs and for work beyond its limits.
#pragma once

#include <stdexcept>

namespace pf {

class FilterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pf
