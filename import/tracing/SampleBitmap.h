// SampleBitmap: a bitmap of 8-bit samples (grey, or RGBA not premultiplied), as tracing reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pw {

// Samples interleaved per pixel, rows from the top, no padding between rows. A grey bitmap has
// one sample per pixel; an RGBA bitmap four (red, green, blue, alpha), colour not premultiplied.
struct SampleBitmap {
    int pixelsWide = 0;
    int pixelsHigh = 0;
    int samplesPerPixel = 0;
    std::vector<uint8_t> samples;

    SampleBitmap() = default;
    // Every sample set to `fill`.
    SampleBitmap(int wide, int high, int perPixel, uint8_t fill = 0)
        : pixelsWide(wide), pixelsHigh(high), samplesPerPixel(perPixel),
          samples(size_t(wide) * size_t(high) * size_t(perPixel), fill) {}

    bool isEmpty() const { return samples.empty(); }
    // The first sample of pixel (x, y), y from the top; the caller keeps x and y inside.
    const uint8_t* pixel(int x, int y) const { return samples.data() + offset(x, y); }
    uint8_t* pixel(int x, int y) { return samples.data() + offset(x, y); }

private:
    size_t offset(int x, int y) const {
        return (size_t(y) * size_t(pixelsWide) + size_t(x)) * size_t(samplesPerPixel);
    }
};

} // namespace pw
