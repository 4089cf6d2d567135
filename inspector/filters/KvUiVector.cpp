// Vector input items.
#include "inspector/filters/KvUiVector.h"

#include <algorithm>

// Edits one component at a time, while the vector is read and written as a whole.
int KvUiVector::componentIndex(QStringView key) {
    static const char* const keys[MaxComponents] = {"X", "Y", "W", "Z"};
    for (int index = 0; index < MaxComponents; ++index)
        if (key == QLatin1String(keys[index]))
            return index;
    return -1;
}

void KvUiVector::setValue(int component, double value) {
    if (component < 0 || component >= MaxComponents)
        return;
    _values[component] = value;
    // The count only grows here: setting component 2 of an empty vector makes it 3, and the two
    // components before it are written as 0.
    _count = std::max(_count, unsigned(component + 1));
    updateFilterValue();
}

pf::FilterValue KvUiVector::filterValue() const {
    pf::FilterVector vector(_values, _values + _count);
    // The extra components follow the fourth: they exist only when the vector had all four.
    if (_count == MaxComponents)
        vector.insert(vector.end(), _beyond.begin(), _beyond.end());
    return vector;
}

void KvUiVector::setFilterValue(const pf::FilterValue& value) {
    const auto* vector = std::get_if<pf::FilterVector>(&value);
    // All four are cleared, so that a shorter vector leaves no old numbers to reappear when a
    // later edit raises the count.
    std::fill(std::begin(_values), std::end(_values), 0.0);
    _beyond.clear();
    _count = vector ? unsigned(std::min<size_t>(vector->size(), MaxComponents)) : 0;
    for (unsigned index = 0; index < _count; ++index)
        _values[index] = (*vector)[index];
    // Six components give a count of 4 and two kept aside.
    if (vector && vector->size() > MaxComponents)
        _beyond.assign(vector->begin() + MaxComponents, vector->end());
}
