// A five-pointed star inside a size × size square: a text container with narrow lines.
#pragma once

#include "platform/graphics/PlatformPath.h"

#include <cmath>
#include <numbers>

namespace pwbench {

inline pf::PlatformPath starPath(float size) {
    pf::PlatformPath path;
    const double r = size / 2.0;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? r : r * 0.45;
        const double angle = -std::numbers::pi / 2.0 + i * std::numbers::pi / 5;
        const pf::PointD p(r + radius * std::cos(angle), r + radius * std::sin(angle));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closePath();
    return path;
}

} // namespace pwbench
