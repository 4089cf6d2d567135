// PropertyTable: a model class's properties by name, each a getter and a setter over Value.
#pragma once

#include "model/core/Value.h"

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

class kvObject;

namespace pw {

struct PropertyEntry {
    QString key;
    std::function<Value(const kvObject&)> get;
    std::function<void(kvObject&, const Value&)> set; // empty for a read-only key
};

// The ordered key list of one class with the accessors behind each key. A class builds its table
// once, as a function-local static, from property entries:
//
//     static const PropertyTable table{
//         property<plLayer>("name", &plLayer::name, &plLayer::setName), ...};
//
// A subclass that adds keys to its base's list extends the base table; one that orders the keys
// differently builds a table of its own.
class PropertyTable {
public:
    PropertyTable() = default;
    PropertyTable(std::initializer_list<PropertyEntry> entries);
    // The base's entries followed by `more`.
    PropertyTable(const PropertyTable& base, std::initializer_list<PropertyEntry> more);

    const QStringList& keys() const { return _keys; }
    // The entry for `key`, or nullptr for a key the class does not have.
    const PropertyEntry* find(QStringView key) const;

private:
    void add(const PropertyEntry& entry);

    std::vector<PropertyEntry> _entries;
    QStringList _keys;
};

// An entry whose value type is the getter's result type. Getter and setter are anything callable
// on the class (member functions, or lambdas reaching a field); the setter receives the value
// converted to that type, its default for none.
template <class C, class Getter, class Setter>
PropertyEntry property(const char* key, Getter getter, Setter setter) {
    using T = std::remove_cvref_t<std::invoke_result_t<Getter, const C&>>;
    return {QString::fromLatin1(key),
            [getter](const kvObject& o) {
                return Value(std::invoke(getter, static_cast<const C&>(o)));
            },
            [setter](kvObject& o, const Value& v) {
                std::invoke(setter, static_cast<C&>(o), v.template value<T>());
            }};
}

// A read-only entry (a derived value that copies do not set).
template <class C, class Getter> PropertyEntry property(const char* key, Getter getter) {
    return {QString::fromLatin1(key),
            [getter](const kvObject& o) {
                return Value(std::invoke(getter, static_cast<const C&>(o)));
            },
            {}};
}

} // namespace pw
