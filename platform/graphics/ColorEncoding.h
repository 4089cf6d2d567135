// Conversions between 8-bit sRGB-encoded ARGB32 pixels and the linear float working space.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/filters/FilterRaster.h"

#include <cstdint>

namespace pf {

// sRGB transfer curve, both directions, on 0..1 (values outside are clamped).
float srgbToLinear(float encoded);
float linearToSrgb(float linear);
// The same curve on 8-bit codes through tables: a code as linear light, and linear light
// (clamped to 0..1) as the nearest code; every code survives the round trip.
float srgbByteToLinear(uint8_t code);
uint8_t linearToSrgbByte(float linear);

// A premultiplied ARGB32 word (0xAARRGGBB) as a premultiplied linear pixel, and back. The round
// trip of every 8-bit pixel whose colour does not exceed its alpha is exact; `toArgb32` clamps
// alpha to 0..1 and colour to 0..alpha.
FilterPixel fromArgb32(uint32_t argb);
uint32_t toArgb32(const FilterPixel& pixel);

// A non-premultiplied sRGB colour as a premultiplied linear pixel, and back.
FilterPixel fromColor(const Color& color);
Color toColor(const FilterPixel& pixel);

// Luminance of linear RGB (Rec. 709 weights); applied to a premultiplied pixel it gives the
// premultiplied luminance.
constexpr float luminance(float r, float g, float b) {
    return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

} // namespace pf
