// KvUiItem: ties one input of an image filter to the controls of a filter view, converting
// between what the controls show and what the filter holds.
#pragma once

#include "platform/filters/Filter.h"

#include <QString>

#include <functional>
#include <memory>

// The base carries no value of its own; subclasses hold one form of input (a vector, a colour,
// an image). An item that has a writer writes through it (so that a document can make each
// change an undoable edit); one without writes into the filter directly.
class KvUiItem {
public:
    using Writer = std::function<void(const QString& key, const pf::FilterValue& value)>;

    KvUiItem() = default;
    KvUiItem(const KvUiItem&) = delete;
    KvUiItem& operator=(const KvUiItem&) = delete;
    virtual ~KvUiItem();

    // Keeps the filter and the key, then takes the filter's current value of the key.
    void setFilter(std::shared_ptr<pf::Filter> filter, const QString& key);
    const std::shared_ptr<pf::Filter>& filter() const { return _filter; }
    const QString& key() const { return _key; }
    void setWriter(Writer writer) { _writer = std::move(writer); }

    // The value to write under the key; none in the base.
    virtual pf::FilterValue filterValue() const;
    // Takes a value read from the filter; the base ignores it.
    virtual void setFilterValue(const pf::FilterValue& value);
    // Writes filterValue() under the key; nothing before a filter is set.
    void updateFilterValue();

private:
    std::shared_ptr<pf::Filter> _filter;
    QString _key;
    Writer _writer;
};
