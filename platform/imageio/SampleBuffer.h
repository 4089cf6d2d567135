// Interleaved 8-bit samples of an image in one colour model, as file writers take them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf {

// Rows run from the top, each width x samplesPerPixel() bytes with no padding. Alpha, when the
// layout has it, is the last sample of a pixel and unassociated: the colour samples are not
// multiplied by it.
struct SampleBuffer {
    enum class Layout { Gray, RGB, RGBA, CMYK, CMYKA };

    int width = 0;
    int height = 0;
    Layout layout = Layout::RGB;
    std::vector<uint8_t> samples;

    // An all-zero buffer; throws std::bad_alloc when the memory is not there. The caller bounds
    // the size first.
    SampleBuffer(int width_, int height_, Layout layout_)
        : width(width_), height(height_), layout(layout_),
          samples(size_t(width_) * size_t(height_) * size_t(samplesPerPixel(layout_))) {}

    static int samplesPerPixel(Layout layout) {
        switch (layout) {
        case Layout::Gray: return 1;
        case Layout::RGB: return 3;
        case Layout::RGBA:
        case Layout::CMYK: return 4;
        case Layout::CMYKA: return 5;
        }
        return 0;
    }
    int samplesPerPixel() const { return samplesPerPixel(layout); }
    bool hasAlpha() const { return layout == Layout::RGBA || layout == Layout::CMYKA; }
    size_t bytesPerRow() const { return size_t(width) * size_t(samplesPerPixel()); }
    uint8_t* row(int y) { return samples.data() + size_t(y) * bytesPerRow(); }
    const uint8_t* row(int y) const { return samples.data() + size_t(y) * bytesPerRow(); }
};

} // namespace pf
