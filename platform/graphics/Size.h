// A size of the platform's geometry: width and height in single precision.
#pragma once

namespace pf {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float width_, float height_) : width(width_), height(height_) {}

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

constexpr Size ZeroSize{};

} // namespace pf
