// A loosely typed archived value: what a property-list object or an archived object can be.
#pragma once

#include "platform/archives/Coding.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace pf {

// One value of an archive whose type is known only at run time: nothing (the archive's null),
// a boolean, an integer, a real, a string, bytes, an array, a dictionary with string keys, or an
// archived object. Used where the stored kind varies (number objects, dictionaries of mixed
// values); typed getters of the coders are preferred everywhere else.
class ArchiveValue {
public:
    using Array = std::vector<ArchiveValue>;
    using Dictionary = std::map<QString, ArchiveValue>;
    using Object = std::shared_ptr<Coding>;

    enum class Kind { Null, Bool, Integer, Real, String, Bytes, Array, Dictionary, Object };

    ArchiveValue() = default;
    ArchiveValue(bool value) : _value(value) {}
    ArchiveValue(int32_t value) : _value(int64_t(value)) {}
    ArchiveValue(int64_t value) : _value(value) {}
    ArchiveValue(uint32_t value) : _value(int64_t(value)) {}
    ArchiveValue(double value) : _value(value) {}
    ArchiveValue(float value) : _value(double(value)) {}
    ArchiveValue(QString value) : _value(std::move(value)) {}
    ArchiveValue(const char* utf8) : _value(QString::fromUtf8(utf8)) {}
    ArchiveValue(QByteArray value) : _value(std::move(value)) {}
    ArchiveValue(Array value) : _value(std::move(value)) {}
    ArchiveValue(Dictionary value) : _value(std::move(value)) {}
    // Any archivable object (nullptr gives Null).
    template <class T, class = std::enable_if_t<std::is_base_of_v<Coding, T>>>
    ArchiveValue(std::shared_ptr<T> value)
        : _value(Object(std::const_pointer_cast<std::remove_const_t<T>>(std::move(value)))) {
        if (!std::get<Object>(_value))
            _value = std::monostate{};
    }

    Kind kind() const { return Kind(_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // The stored value when it has exactly the type T (bool, int64_t, double, QString,
    // QByteArray, Array, Dictionary, Object); nullptr otherwise.
    template <class T> const T* get() const { return std::get_if<T>(&_value); }

    // The value of a bool (1 or 0), an integer or a real as a double; nullopt for other kinds.
    std::optional<double> number() const {
        if (const double* real = get<double>())
            return *real;
        if (const int64_t* integer = get<int64_t>())
            return double(*integer);
        if (const bool* flag = get<bool>())
            return *flag ? 1.0 : 0.0;
        return std::nullopt;
    }

    friend bool operator==(const ArchiveValue& a, const ArchiveValue& b) {
        return a._value == b._value;
    }

private:
    // The order of the alternatives follows Kind.
    std::variant<std::monostate, bool, int64_t, double, QString, QByteArray, Array, Dictionary,
                 Object>
        _value;
};

} // namespace pf
