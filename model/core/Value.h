// Value: one property value of a model object read or written by key, or none.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <QString>

#include <concepts>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

namespace pw {

class Value;
using ValueList = std::vector<Value>;

// A value carried by key-value access, copying and change notices. Numbers, strings and the
// platform's geometry are held inline; any other copyable type (a colour, a model object, a list)
// is held in an immutable shared box, so copying a Value never copies the boxed object and no
// two holders can see each other's changes.
//
// Numbers convert into each other on reading, as the platform's number objects do: a property
// stored as unsigned may be read as float. Reading a value as a type it does not hold (or reading
// none) gives that type's default value, which is what a setter receives for a missing value.
class Value {
public:
    Value() = default;
    Value(bool v) : _value(v) {}
    Value(int v) : _value(v) {}
    Value(unsigned v) : _value(v) {}
    Value(float v) : _value(v) {}
    Value(double v) : _value(v) {}
    Value(QString v) : _value(std::move(v)) {}
    Value(const char* v) : _value(QString::fromUtf8(v)) {}
    Value(pf::Point v) : _value(v) {}
    Value(pf::Size v) : _value(v) {}
    Value(pf::Rect v) : _value(v) {}

    // Boxes any other copyable value.
    template <class T>
    requires(!std::is_arithmetic_v<std::remove_cvref_t<T>> && !std::is_convertible_v<T, QString> &&
             !std::same_as<std::remove_cvref_t<T>, Value> &&
             !std::same_as<std::remove_cvref_t<T>, pf::Point> &&
             !std::same_as<std::remove_cvref_t<T>, pf::Size> &&
             !std::same_as<std::remove_cvref_t<T>, pf::Rect>) Value(T&& v)
        : _value(std::shared_ptr<const Box>(
              std::make_shared<const Boxed<std::remove_cvref_t<T>>>(std::forward<T>(v)))) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(_value); }

    // The held value when it is exactly of type T, else nullptr.
    template <class T> const T* getIf() const {
        if constexpr (isInline<T>())
            return std::get_if<T>(&_value);
        else {
            const auto* box = std::get_if<std::shared_ptr<const Box>>(&_value);
            if (!box || (*box)->type() != typeid(T))
                return nullptr;
            return &static_cast<const Boxed<T>&>(**box).value;
        }
    }

    // The value as T: numbers convert, anything else must match exactly; otherwise T{}.
    template <class T> T value() const {
        if constexpr (std::is_arithmetic_v<T>) {
            return std::visit(
                [](const auto& held) -> T {
                    using H = std::decay_t<decltype(held)>;
                    if constexpr (std::is_arithmetic_v<H>)
                        return static_cast<T>(held);
                    else
                        return T{};
                },
                _value);
        } else {
            const T* held = getIf<T>();
            return held ? *held : T{};
        }
    }

    // Printable form: numbers as the platform prints them (a bool as 1 or 0), strings as they
    // are, geometry in braces, boxed values through their description() when they have one,
    // "(null)" for none.
    QString description() const;

    // Inline values compare by value; boxed ones by their operator== when they have one, else
    // by identity of the box.
    friend bool operator==(const Value& a, const Value& b);

private:
    struct Box {
        virtual ~Box() = default;
        virtual const std::type_info& type() const = 0;
        virtual bool equals(const Box& other) const = 0;
        virtual QString description() const = 0;
    };

    template <class T> struct Boxed final : Box {
        template <class U> explicit Boxed(U&& v) : value(std::forward<U>(v)) {}
        const std::type_info& type() const override { return typeid(T); }
        bool equals(const Box& other) const override {
            if (other.type() != typeid(T))
                return false;
            if constexpr (std::equality_comparable<T>)
                return value == static_cast<const Boxed&>(other).value;
            else
                return this == &other;
        }
        QString description() const override {
            if constexpr (requires(const T& t) { QString(t.description()); })
                return QString(value.description());
            else if constexpr (std::same_as<T, ValueList>)
                return describeList(value);
            else
                return QStringLiteral("<%1>").arg(QString::fromLatin1(typeid(T).name()));
        }
        T value;
    };

    template <class T> static constexpr bool isInline() {
        return std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, unsigned> ||
               std::is_same_v<T, float> || std::is_same_v<T, double> ||
               std::is_same_v<T, QString> || std::is_same_v<T, pf::Point> ||
               std::is_same_v<T, pf::Size> || std::is_same_v<T, pf::Rect>;
    }

    static QString describeList(const ValueList& list);

    std::variant<std::monostate, bool, int, unsigned, float, double, QString, pf::Point, pf::Size,
                 pf::Rect, std::shared_ptr<const Box>>
        _value;
};

} // namespace pw
