// MutableArray: changes an object's list under one key, telling that key's observers.
#pragma once

#include "model/core/Observable.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>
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

    // Replaces the `count` elements from `index` by `objects`, announced as few notices as the
    // change allows: one replacement when as many arrive as leave, one insertion when none
    // leave, one removal when none arrive; else a replacement of the overlap followed by an
    // insertion or removal of the rest. Nothing is announced when nothing leaves or arrives.
    void replaceRange(int index, int count, std::vector<T> objects) {
        if (!validIndex(index, this->count() + 1) || !validIndex(count, this->count() - index + 1))
            return;
        const int arriving = int(objects.size());
        const int overlap = std::min(count, arriving);
        ValueList oldValues, newValues;
        std::vector<int> indexes;
        for (int i = 0; i < overlap; ++i) {
            T& slot = _items[std::size_t(index + i)];
            oldValues.emplace_back(std::exchange(slot, std::move(objects[std::size_t(i)])));
            newValues.emplace_back(slot);
            indexes.push_back(index + i);
        }
        if (overlap > 0)
            tell(ChangeKind::Replacement, indexes, std::move(oldValues), std::move(newValues));
        if (count > overlap)
            removeRange(index + overlap, count - overlap);
        if (arriving > overlap)
            insertRange(index + overlap, objects.begin() + overlap, objects.end());
    }

private:
    void removeRange(int index, int count) {
        ValueList removed;
        std::vector<int> indexes;
        for (int i = 0; i < count; ++i) {
            removed.emplace_back(std::move(_items[std::size_t(index + i)]));
            indexes.push_back(index + i);
        }
        _items.erase(_items.begin() + index, _items.begin() + index + count);
        tell(ChangeKind::Removal, indexes, std::move(removed), {});
    }

    template <class Iterator> void insertRange(int index, Iterator first, Iterator last) {
        _items.insert(_items.begin() + index, std::make_move_iterator(first),
                      std::make_move_iterator(last));
        ValueList inserted;
        std::vector<int> indexes;
        for (int i = index; i < index + int(last - first); ++i) {
            inserted.emplace_back(_items[std::size_t(i)]);
            indexes.push_back(i);
        }
        tell(ChangeKind::Insertion, indexes, {}, std::move(inserted));
    }

    static bool validIndex(int index, int end) {
        const bool valid = index >= 0 && index < end;
        assert(valid && "list index in range");
        return valid;
    }

    void tell(ChangeKind kind, int index, ValueList oldValues, ValueList newValues) {
        tell(kind, std::vector<int>{index}, std::move(oldValues), std::move(newValues));
    }

    void tell(ChangeKind kind, const std::vector<int>& indexes, ValueList oldValues,
              ValueList newValues) {
        if (_owner.isObserved(_key))
            _owner.didChangeAtIndexes(_key, kind, indexes, oldValues, newValues);
    }

    Observable& _owner;
    QString _key;
    std::vector<T>& _items;
};

} // namespace pw
