// KvUiColor: a colour input shown in a colour well.
#pragma once

#include "inspector/filters/KvUiItem.h"

#include "platform/graphics/Color.h"

// Black until set.
class KvUiColor : public KvUiItem {
public:
    const pf::Color& color() const { return _color; }
    // Keeps the colour and writes it.
    void setColor(const pf::Color& color);

    pf::FilterValue filterValue() const override { return _color; }
    // A colour; anything else leaves the colour as it is.
    void setFilterValue(const pf::FilterValue& value) override;

private:
    pf::Color _color = pf::Color::black();
};
