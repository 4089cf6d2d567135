// One colour stop of a gradient: a location along the axis in 0..1 and its colour.
#pragma once

#include "platform/graphics/Color.h"

namespace pf {

struct GradientStop {
    double location = 0.0;
    Color color;

    friend constexpr bool operator==(const GradientStop&, const GradientStop&) = default;
};

} // namespace pf
