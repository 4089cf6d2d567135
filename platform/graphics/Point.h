// A point of the platform's geometry: two single-precision coordinates.
#pragma once

namespace pf {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

constexpr Point ZeroPoint{};

} // namespace pf
