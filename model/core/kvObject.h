// kvObject: base of the value-like model objects, whose listed keys drive observation and copies.
#pragma once

#include "model/core/Observable.h"
#include "model/core/PropertyTable.h"

#include "platform/archives/Coding.h"

#include <QStringList>

#include <memory>

namespace pf {
class KeyedUnarchiver;
}

// Each model class names its properties once, in its property table; from that list come
// reading and writing by key, copies (through the setters, so whatever a setter does besides
// storing also happens in the copy), copying into another object, observing every key with one
// call, and a printable description.
//
// Setters of listed keys announce themselves, so observers hear of every change whoever makes
// it: a plain setter is storeValue(u"key", _field, value); one that does more wraps its work in
// changeValueForKey(u"key", [&] { ... }). Classes derive through pw::Model, which supplies the
// per-class parts from two members of the class:
//
//     class plLayer : public pw::Model<plLayer> {
//     public:
//         static constexpr const char* ClassName = "plLayer";
//         static const pw::PropertyTable& properties();
//         ...
//     };
//
// Archivable subclasses override encodeWithCoder and add a constructor taking
// pf::KeyedUnarchiver&; the archive class name is the class name.
class kvObject : public pw::Observable, public pf::Coding {
public:
    kvObject() = default;
    // The base has no archived values.
    explicit kvObject(pf::KeyedUnarchiver&) {}
    kvObject(const kvObject&) = default;
    kvObject& operator=(const kvObject&) = default;
    ~kvObject() override;

    virtual const char* className() const { return "kvObject"; }

    std::string_view archiveClassName() const override { return className(); }
    // Writes nothing: the base has no archived values.
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    // The object written as a keyed archive with itself as the root object.
    QByteArray packed() const;
    // The class's keys with their accessors; empty for the base.
    virtual const pw::PropertyTable& propertyTable() const;
    // The names of the properties that make up the object's value, in the class's fixed order.
    const QStringList& keyPaths() const { return propertyTable().keys(); }

    // The value of `key` through its getter; none for a key the object does not have.
    pw::Value valueForKey(QStringView key) const;
    // Gives `value` to the setter of `key`; nothing for an unknown or read-only key.
    void setValueForKey(QStringView key, const pw::Value& value);

    // A new object of the receiver's own class, made with its default constructor and given the
    // values of all its keys through the setters (the platform's copyWithZone:). Classes that
    // must copy otherwise override it.
    virtual std::unique_ptr<kvObject> copyObject() const;

    // Sets the receiver's values of its keys on `target` through the target's setters, but only
    // when the receiver is of the target's class or a subclass of it; otherwise nothing happens.
    void copyInto(kvObject& target) const;

    // "[Class] " then "key=value " for each key, in key order.
    virtual QString description() const;
    // "key: value" for each key, in key order, with no separator.
    QString descriptionForKeyPaths() const;

    // Adds (removes) `observer` for every key of keyPaths with the same options and context.
    // The two must be called in pairs with the same observer.
    void addAttributeObserver(pw::Observer* observer, unsigned options, void* context);
    void removeAttributeObserver(pw::Observer* observer);

protected:
    // A default-constructed object of the receiver's class.
    virtual std::unique_ptr<kvObject> newInstance() const;
    // True when `object` is of the receiver's class or a subclass of it.
    virtual bool isKindOfMyClass(const kvObject& object) const;

    pw::Value observedValue(QStringView key) const override { return valueForKey(key); }
};

namespace pw {

// The per-class parts of a model class: its name, its property table, making a new instance and
// the class test of copyInto. `Base` is kvObject or another model class.
template <class Derived, class Base = kvObject> class Model : public Base {
public:
    using Base::Base;

    const char* className() const override { return Derived::ClassName; }
    const pw::PropertyTable& propertyTable() const override { return Derived::properties(); }

    // copyObject() typed as the class.
    std::unique_ptr<Derived> copy() const {
        return std::unique_ptr<Derived>(static_cast<Derived*>(this->copyObject().release()));
    }

protected:
    std::unique_ptr<kvObject> newInstance() const override { return std::make_unique<Derived>(); }
    bool isKindOfMyClass(const kvObject& object) const override {
        return dynamic_cast<const Derived*>(&object) != nullptr;
    }
};

} // namespace pw
