// Small bitmaps shared by the filter tests.
#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>

namespace pwtest {

// A width x height bitmap in which every pixel differs: colour from its position, alpha falling
// from opaque in the top row, colour never above alpha (premultiplied).
inline pf::Image variedBitmap(int width, int height) {
    pf::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.bits() + y * image.bytesPerRow());
        for (int x = 0; x < width; ++x) {
            const uint32_t a = 255 - static_cast<uint32_t>((y * 37) % 200);
            const uint32_t r = (x * 53 + y * 11) % (a + 1);
            const uint32_t g = (x * 7 + y * 91) % (a + 1);
            const uint32_t b = (x * 29 + 5) % (a + 1);
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return image;
}

// An opaque bitmap of one colour (0xAARRGGBB, premultiplied).
inline pf::Image solidBitmap(int width, int height, uint32_t argb) {
    pf::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.bits() + y * image.bytesPerRow());
        for (int x = 0; x < width; ++x)
            row[x] = argb;
    }
    return image;
}

// True when both bitmaps have the same size and the same pixels.
inline bool samePixels(const pf::Image& a, const pf::Image& b) {
    if (a.pixelsWide() != b.pixelsWide() || a.pixelsHigh() != b.pixelsHigh())
        return false;
    for (int y = 0; y < a.pixelsHigh(); ++y)
        for (int x = 0; x < a.pixelsWide(); ++x)
            if (a.pixelAt(x, y) != b.pixelAt(x, y))
                return false;
    return true;
}

} // namespace pwtest
