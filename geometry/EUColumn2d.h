// A column of two doubles: the right-hand side or the solution of a 2x2 linear system.
#pragma once

class EUColumn2d {
public:
    double x = 0.0;
    double y = 0.0;

    constexpr EUColumn2d() = default;
    constexpr EUColumn2d(double x_, double y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(const EUColumn2d&, const EUColumn2d&) = default;
};
