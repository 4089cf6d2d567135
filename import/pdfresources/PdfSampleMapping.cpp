// Indexed, Separation and DeviceN image samples mapped into the space they name colours of.
#include "import/pdfresources/PdfSampleMapping.h"

#include "import/pdfresources/PdfColorSpaceObject.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// Sample levels a component of `bits` bits is read at: 16-bit samples keep their high byte.
int levelsOf(int bits) {
    // The cap keeps a one-input table to 256 entries at most: 4 bits give 16 levels, 8 and 16 bits
    // both give 256.
    return 1 << std::min(bits, 8);
}

} // namespace

bool PdfSampleMapping::isMappedSpace(QPDFObjectHandle space) {
    const std::string family = colorSpaceFamily(space);
    return family == "/Indexed" || family == "/Separation" || family == "/DeviceN";
}

std::optional<PdfSampleMapping> PdfSampleMapping::read(QPDFObjectHandle space,
                                                       int bitsPerComponent,
                                                       KVPDFDatabase& store) {
    std::optional<PdfColorSpace> mappedSpace = colorSpaceFromObject(space, store);
    if (!mappedSpace || !mappedSpace->isMapped())
        return std::nullopt;
    PdfSampleMapping mapping(std::move(*mappedSpace), bitsPerComponent,
                             colorSpaceFamily(space) == "/Indexed");
    // With a single input, each possible level is converted once here and `mapped` only copies
    // entries. With several inputs the table stays empty, which is how `mapped` knows to convert
    // pixel by pixel.
    if (mapping.inputComponents() == 1) {
        const int levels = levelsOf(bitsPerComponent);
        const auto outputs = size_t(mapping.target().numberOfComponents());
        mapping._table.resize(size_t(levels) * outputs);
        for (int level = 0; level < levels; ++level)
            mapping.appendTargetBytes(
                std::array<float, 4>{mapping.componentOfLevel(level), 0, 0, 0},
                &mapping._table[size_t(level) * outputs]);
    }
    return mapping;
}

float PdfSampleMapping::componentOfLevel(int level) const {
    // An Indexed sample is a palette index and passes unscaled; a tint is spread over 0 to 1, so
    // at 4 bits level 15 gives 1.0 and level 5 gives 1/3.
    return _indexed ? float(level) : float(level) / float(levelsOf(_bits) - 1);
}

void PdfSampleMapping::appendTargetBytes(std::span<const float, 4> components,
                                         uint8_t* out) const {
    const std::array<float, 4> inBase = _space.baseComponents(components);
    for (int c = 0; c < target().numberOfComponents(); ++c) {
        // A NaN would pass through the clamp and has no defined rounding, so components that are
        // not finite become 0 first.
        const float value = std::isfinite(inBase[size_t(c)]) ? inBase[size_t(c)] : 0.0f;
        out[c] = uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    }
}

int PdfSampleMapping::levelAt(const uint8_t* row, int64_t index) const {
    switch (_bits) {
    case 8:
        return row[index];
    case 16:
        // PDF stores 16-bit samples high byte first, so the even offset is the byte that
        // `levelsOf` counts on.
        return row[index * 2];
    default: {
        const int64_t bit = index * _bits;
        // Samples are packed from the high bit down. At 2 bits, index 1 starts at bit 2, so the
        // shift is 4 and the mask 3. Widths of 1, 2 and 4 never straddle a byte.
        const int shift = 8 - _bits - int(bit % 8);
        return (row[bit / 8] >> shift) & ((1 << _bits) - 1);
    }
    }
}

std::string PdfSampleMapping::mapped(std::string_view samples, int width, int height) const {
    const int inputs = inputComponents();
    const auto outputs = size_t(target().numberOfComponents());
    // Each input row is padded to a whole byte: three 4-bit samples take 12 bits, hence 2 bytes.
    // `samples` must hold `height` such rows. The result has no padding, one byte per output
    // component.
    const int64_t rowBytes = (int64_t(width) * inputs * _bits + 7) / 8;
    std::string result(size_t(width) * size_t(height) * outputs, '\0');
    auto* out = reinterpret_cast<uint8_t*>(result.data());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(samples.data()) + y * rowBytes;
        for (int x = 0; x < width; ++x, out += outputs) {
            if (!_table.empty()) {
                std::copy_n(&_table[size_t(levelAt(row, x)) * outputs], outputs, out);
                continue;
            }
            std::array<float, 4> components{};
            // A pixel's inputs lie side by side: with 2 inputs, pixel 3 reads samples 6 and 7.
            for (int i = 0; i < inputs; ++i)
                components[size_t(i)] =
                    componentOfLevel(levelAt(row, int64_t(x) * inputs + i));
            appendTargetBytes(components, out);
        }
    }
    return result;
}

} // namespace pw
