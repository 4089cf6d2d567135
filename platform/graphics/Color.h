// An RGBA colour with float components in 0..1, not premultiplied; the model's colour builds on it.
#pragma once

namespace pf {

struct Color {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red_, float green_, float blue_, float alpha_ = 1.0f)
        : red(red_), green(green_), blue(blue_), alpha(alpha_) {}

    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color gray(float white, float alpha = 1.0f) {
        return {white, white, white, alpha};
    }

    // The same colour with its alpha replaced.
    constexpr Color withAlpha(float a) const { return {red, green, blue, a}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

} // namespace pf
