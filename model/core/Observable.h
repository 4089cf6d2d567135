// Observable: per-key observers of an object, told of each change with new and old values.
#pragma once

#include "model/core/Observer.h"

#include <QString>

#include <memory>
#include <vector>

namespace pw {

// Observation that survives value semantics: copying or assigning an observable object copies
// none of its observers (a copy is a new object nobody watches yet); assignment keeps the
// target's own observers and tells them nothing (replace through a setter or a MutableArray to
// be heard). Observers are not owned; each must be removed, with the same key, before it dies.
// An object that nobody observes pays one null test per change.
//
// Main thread only.
class Observable {
public:
    Observable() = default;
    Observable(const Observable&) {}
    Observable& operator=(const Observable&) { return *this; }
    virtual ~Observable();

    // Registers `observer` for changes of `key`; `options` is a mask of ObservingOptions. The
    // same observer may be registered several times; each registration is told once.
    void addObserver(Observer* observer, const QString& key, unsigned options, void* context);
    // Removes the most recent registration of `observer` for `key`; nothing when there is none.
    void removeObserver(Observer* observer, QStringView key);
    bool isObserved(QStringView key) const;

    // Manual change notices around a change of `key` that no setter makes (a derived key, or a
    // change of several fields). They nest and must come in pairs: the old value is read at the
    // will-notice and the new one at the matching did-notice.
    void willChangeValueForKey(QStringView key);
    void didChangeValueForKey(QStringView key);

    // Notice of a change of the list under `key` at `indexes` (ascending), given after the change
    // with the elements that left (removal, replacement) and arrived (insertion, replacement).
    void didChangeAtIndexes(QStringView key, ChangeKind kind, const std::vector<int>& indexes,
                            const ValueList& oldValues, const ValueList& newValues);

protected:
    // The current value of `key` as observers see it; none in the base.
    virtual Value observedValue(QStringView key) const;

    // Runs `apply`, which changes `key`, between the two change notices.
    template <class Apply> void changeValueForKey(QStringView key, Apply&& apply) {
        if (!_observation) {
            apply();
            return;
        }
        willChangeValueForKey(key);
        apply();
        didChangeValueForKey(key);
    }

    // The plain setter: stores `value` in `field`, which holds `key`, telling its observers.
    template <class Field, class Value>
    void storeValue(QStringView key, Field& field, Value&& value) {
        changeValueForKey(key, [&] { field = std::forward<Value>(value); });
    }

private:
    struct Registration {
        Observer* observer;
        QString key;
        unsigned options;
        void* context;
        unsigned serial; // tells a registration from a later one of the same observer
    };
    struct Pending {
        QString key;
        Value oldValue;
    };
    struct Observation {
        std::vector<Registration> registrations;
        std::vector<Pending> pending;
        unsigned nextSerial = 0;
    };

    unsigned optionsFor(QStringView key) const;
    void deliver(QStringView key, const Change& change);

    std::unique_ptr<Observation> _observation; // created by the first addObserver
};

} // namespace pw
