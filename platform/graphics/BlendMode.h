// The sixteen blend modes, numbered as documents store them.
#pragma once

namespace pf {

enum class BlendMode : int {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Darken = 4,
    Lighten = 5,
    ColorDodge = 6,
    ColorBurn = 7,
    SoftLight = 8,
    HardLight = 9,
    Difference = 10,
    Exclusion = 11,
    Hue = 12,
    Saturation = 13,
    Color = 14,
    Luminosity = 15,
};

constexpr int BlendModeCount = 16;

// The mode of a stored code; codes outside 0..15 give Normal.
constexpr BlendMode blendModeFromCode(int code) {
    return code >= 0 && code < BlendModeCount ? static_cast<BlendMode>(code) : BlendMode::Normal;
}

} // namespace pf
