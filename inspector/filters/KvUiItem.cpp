// Filter input items.
#include "inspector/filters/KvUiItem.h"

// Carries values between a filter key and a subclass: setFilter reads through the virtual
// setFilterValue, and updateFilterValue sends filterValue() to the writer or straight to the
// filter.
KvUiItem::~KvUiItem() = default;

void KvUiItem::setFilter(std::shared_ptr<pf::Filter> filter, const QString& key) {
    _filter = std::move(filter);
    _key = key;
    if (_filter)
        setFilterValue(_filter->value(_key));
}

pf::FilterValue KvUiItem::filterValue() const {
    return {};
}

void KvUiItem::setFilterValue(const pf::FilterValue&) {}

void KvUiItem::updateFilterValue() {
    if (!_filter)
        return;
    if (_writer)
        _writer(_key, filterValue());
    else
        _filter->setValue(_key, filterValue());
}
