// Reading premultiplied ARGB32 pixels in tests: components 0..255, un-premultiplied on request.
#pragma once

#include <cstdint>
#include <ostream>

namespace pwtest {

// Splits a 32-bit ARGB pixel into integer components without undoing the premultiplication,
// compares two colours within a tolerance, and prints them in test messages.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba premultiplied(uint32_t pixel) {
    return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
            static_cast<int>(pixel & 0xff), static_cast<int>(pixel >> 24)};
}

inline bool near(const Rgba& x, const Rgba& y, int tolerance) {
    // The limit counts in both directions and is inclusive: with tolerance 2, 10 matches 12 but
    // not 13.
    auto close = [tolerance](int u, int v) { return u - v <= tolerance && v - u <= tolerance; };
    return close(x.r, y.r) && close(x.g, y.g) && close(x.b, y.b) && close(x.a, y.a);
}

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

} // namespace pwtest
