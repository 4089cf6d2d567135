// Colour input items.
#include "inspector/filters/KvUiColor.h"

// Keeps a colour and writes it to the filter at once; reading one back writes nothing.
void KvUiColor::setColor(const pf::Color& color) {
    _color = color;
    updateFilterValue();
}

void KvUiColor::setFilterValue(const pf::FilterValue& value) {
    if (const auto* color = std::get_if<pf::Color>(&value))
        _color = *color;
}
