// Tests that compare or check for none read a result's value as a pointer or an optional, and its
// message, when they check it, into a string of their own; a test that needs only the success
// asserts it with the message shown on failure.
#pragma once

#include "platform/services/Result.h"

#include <QString>

#include <gtest/gtest.h>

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

// Success, or a failed assertion that shows the result's message
// (`ASSERT_TRUE(pwtest::succeeded(document.saveToFile(path, type)))`).
template <class T>::testing::AssertionResult succeeded(const pf::Result<T>& result) {
    if (result)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.error().toStdString();
}

} // namespace pwtest
