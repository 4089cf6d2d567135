// KvUiVector: a vector input edited one component at a time.
#pragma once

#include "inspector/filters/KvUiItem.h"

// Components are named "X" (0), "Y" (1), "W" (2) and "Z" (3): a rectangle's width is its third
// component and its height its fourth. Setting a component counts the vector at least up to it
// and writes the whole vector; components beyond the fourth are kept and written back unchanged.
// Values are kept in double precision, as the filter holds them.
class KvUiVector : public KvUiItem {
public:
    static constexpr int MaxComponents = 4;

    // The component a key names, or -1.
    static int componentIndex(QStringView key);

    double value(int component) const { return _values[component]; }
    // The number of components (up to four) the vector has.
    unsigned count() const { return _count; }
    // Sets component 0 to 3 and writes the vector.
    void setValue(int component, double value);

    // The first count() components, then those beyond the fourth.
    pf::FilterValue filterValue() const override;
    // A vector's components; anything else reads as no components.
    void setFilterValue(const pf::FilterValue& value) override;

private:
    double _values[MaxComponents] = {};
    unsigned _count = 0;
    pf::FilterVector _beyond; // components after the fourth, untouched by the controls
};
