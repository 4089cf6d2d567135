// MutableArray: changes an object's list under one key, telling that key's observers.
#pragma once

#include "model/Observable.h"

#include <cassert>
#include <vector>

namespace pw {

// A short-lived view over the list `items` that `owner` keeps under `key`: every insertion,
// removal and replacement made through it is announced to the observers of `key` with its kind,
// its index and the elements that arrived or left. Changes made to the list directly are not.
// An index out of range is a caller's bug: asserted, and ignored in release builds.
template <class T> class MutableArray {
public:
    MutableArray(Observable& owner, QString key, std::vector<T>& items)
        : _owner(owner), _key(std::move(key)), _items(items) {}

    int count() const { return int(_items.size()); }
    const T& at(int index) const { return _items.at(std::size_t(index)); }

    // Inserts `object` before position `index` (0..count).
    void insert(int index, T object) {
        if (!validIndex(index, count() + 1))
            return;
        _items.insert(_items.begin() + index, std::move(object));
        tell(ChangeKind::Insertion, index, {}, {Value(_items[std::size_t(index)])});
    }

    void append(T object) { insert(count(), std::move(object)); }

    void remove(int index) {
        if (!validIndex(index, count()))
            return;
        T removed = std::move(_items[std::size_t(index)]);
        _items.erase(_items.begin() + index);
        tell(ChangeKind::Removal, index, {Value(std::move(removed))}, {});
    }

    void replace(int index, T object) {
        if (!validIndex(index, count()))
            return;
        T old = std::exchange(_items[std::size_t(index)], std::move(object));
        tell(ChangeKind::Replacement, index, {Value(std::move(old))},
             {Value(_items[std::size_t(index)])});
    }

private:
    static bool validIndex(int index, int end) {
        const bool valid = index >= 0 && index < end;
        assert(valid && "list index in range");
        return valid;
    }

    void tell(ChangeKind kind, int index, ValueList oldValues, ValueList newValues) {
        if (_owner.isObserved(_key))
            _owner.didChangeAtIndexes(_key, kind, {index}, oldValues, newValues);
    }

    Observable& _owner;
    QString _key;
    std::vector<T>& _items;
};

} // namespace pw
