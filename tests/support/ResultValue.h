// Tests that compare or check for none read a result's value as a pointer or an optional, and its
// message, when they check it, into a string of their own.
#pragma once

#include "platform/services/Result.h"

#include <QString>

#include <optional>

namespace pwtest {

// The object (a shared or unique pointer), or null with the result's message in *error (when
// given).
template <class Pointer>
Pointer objectOrNull(pf::Result<Pointer> result, QString* error = nullptr) {
    if (result)
        return std::move(result).value();
    if (error)
        *error = result.error();
    return nullptr;
}

// The value, or none with the result's message in *error (when given).
template <class T> std::optional<T> valueOrNone(pf::Result<T> result, QString* error = nullptr) {
    if (result)
        return std::move(result).value();
    if (error)
        *error = result.error();
    return std::nullopt;
}

} // namespace pwtest
