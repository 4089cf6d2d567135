// Result: what a fallible call hands back, its value or the message saying why there is none.
#pragma once

#include <QString>

#include <cassert>
#include <utility>
#include <variant>

namespace pf {

// The message of a failed call; converts to a Result of any type (`return pf::Failure{why};`).
struct Failure {
    QString message;
};

// A value or a failure's message, never both. Reading the value of a failure, or the message
// of a success, is a bug (asserted): test ok() first. The message is the one the user is
// shown, as it is.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : _state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return _state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return *checkedValue(); }
    T& value() & { return *checkedValue(); }
    T&& value() && { return std::move(*checkedValue()); }
    const T& operator*() const& { return *checkedValue(); }
    T& operator*() & { return *checkedValue(); }
    const T* operator->() const { return checkedValue(); }
    T* operator->() { return checkedValue(); }
    // The value, or `fallback` for a failure (whose message is then dropped).
    T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }
    T valueOr(T fallback) && { return ok() ? std::move(*this).value() : std::move(fallback); }

    const QString& error() const {
        assert(!ok());
        return std::get<1>(_state).message;
    }

private:
    // Without assertions, a misread still stops there: std::get throws.
    const T* checkedValue() const {
        assert(ok());
        return &std::get<0>(_state);
    }
    T* checkedValue() {
        assert(ok());
        return &std::get<0>(_state);
    }

    std::variant<T, Failure> _state;
};

// Success, or a failure's message.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : _failed(true), _message(std::move(failure.message)) {}

    bool ok() const { return !_failed; }
    explicit operator bool() const { return ok(); }

    const QString& error() const {
        assert(!ok());
        return _message;
    }

private:
    bool _failed = false;
    QString _message;
};

} // namespace pf
