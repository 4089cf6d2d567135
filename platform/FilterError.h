// The error a filter raises for missing or unusable inputs and for work beyond its limits.
#pragma once

#include <stdexcept>
#include <string>

namespace pf {

class FilterError : public std::runtime_error {
public:
    explicit FilterError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace pf
