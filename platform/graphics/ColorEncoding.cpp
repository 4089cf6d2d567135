// Tables for the sRGB transfer curve: exact 8-bit round trips at table-lookup speed.
#include "platform/graphics/ColorEncoding.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pf {

namespace {

double decode(double e) {
    return e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4);
}
double encode(double l) {
    return l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
}

// Linear value of every 8-bit code.
struct DecodeTable {
    std::array<float, 256> value{};
    DecodeTable() {
        for (int i = 0; i < 256; ++i)
            value[i] = static_cast<float>(decode(i / 255.0));
    }
};

// 8-bit code of linear values quantised to 1/65535. The curve's steepest slope (12.92) makes
// one step worth at most 0.05 of a code, so every decoded code lands back on itself.
struct EncodeTable {
    static constexpr int Steps = 65535;
    std::array<uint8_t, Steps + 1> code{};
    EncodeTable() {
        for (int i = 0; i <= Steps; ++i)
            code[i] = static_cast<uint8_t>(std::lround(encode(double(i) / Steps) * 255.0));
    }
};

const DecodeTable& decodeTable() {
    static const DecodeTable table;
    return table;
}
const EncodeTable& encodeTable() {
    static const EncodeTable table;
    return table;
}

} // namespace

float srgbByteToLinear(uint8_t code) {
    return decodeTable().value[code];
}

uint8_t linearToSrgbByte(float linear) {
    // The negated test also sends NaN to 0.
    const float clamped = !(linear > 0.0f) ? 0.0f : std::min(linear, 1.0f);
    return encodeTable().code[static_cast<int>(clamped * EncodeTable::Steps + 0.5f)];
}

float srgbToLinear(float encoded) {
    return static_cast<float>(decode(std::clamp(encoded, 0.0f, 1.0f)));
}

float linearToSrgb(float linear) {
    return static_cast<float>(encode(std::clamp(linear, 0.0f, 1.0f)));
}

FilterPixel fromArgb32(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 0)
        return {};
    const auto& table = decodeTable().value;
    const uint32_t r = (argb >> 16) & 0xff;
    const uint32_t g = (argb >> 8) & 0xff;
    const uint32_t b = argb & 0xff;
    if (a == 255)
        return {table[r], table[g], table[b], 1.0f};
    // Un-premultiply to the nearest code, decode, premultiply again in linear light.
    const auto unpremultiplied = [a](uint32_t c) {
        return std::min<uint32_t>(255, (c * 255 + a / 2) / a);
    };
    const float alpha = a / 255.0f;
    return {table[unpremultiplied(r)] * alpha, table[unpremultiplied(g)] * alpha,
            table[unpremultiplied(b)] * alpha, alpha};
}

uint32_t toArgb32(const FilterPixel& pixel) {
    const float alpha = std::clamp(pixel.a, 0.0f, 1.0f);
    const uint32_t a = static_cast<uint32_t>(std::lround(alpha * 255.0f));
    if (a == 0)
        return 0;
    const float inverse = 1.0f / pixel.a;
    const auto channel = [&](float c) -> uint32_t {
        const uint32_t e = linearToSrgbByte(c * inverse);
        return a == 255 ? e : (e * a + 127) / 255;
    };
    return (a << 24) | (channel(pixel.r) << 16) | (channel(pixel.g) << 8) | channel(pixel.b);
}

FilterPixel fromColor(const Color& color) {
    const float a = std::clamp(color.alpha, 0.0f, 1.0f);
    return {srgbToLinear(color.red) * a, srgbToLinear(color.green) * a,
            srgbToLinear(color.blue) * a, a};
}

Color toColor(const FilterPixel& pixel) {
    if (!(pixel.a > 0.0f))
        return Color::clear();
    return {linearToSrgb(pixel.r / pixel.a), linearToSrgb(pixel.g / pixel.a),
            linearToSrgb(pixel.b / pixel.a), std::clamp(pixel.a, 0.0f, 1.0f)};
}

} // namespace pf
