// SharedOptional: an optional value kept behind a shared pointer, for a large value that is
// mostly absent and copied often (a scan's state into each of its records).
#pragma once

#include <memory>
#include <optional>

namespace pw {

// Absent, it takes a pointer's room; present, copies share the one value, which is never
// changed in place: setting it makes a new one. Read as the optional it holds.
template <class T>
class SharedOptional {
public:
    SharedOptional() = default;
    SharedOptional(std::optional<T> value) { set(std::move(value)); }

    const std::optional<T>& get() const { return _value ? *_value : absent(); }
    void set(std::optional<T> value) {
        _value = value ? std::make_shared<const std::optional<T>>(std::move(value)) : nullptr;
    }

private:
    static const std::optional<T>& absent() {
        static const std::optional<T> none;
        return none;
    }

    std::shared_ptr<const std::optional<T>> _value;
};

} // namespace pw
