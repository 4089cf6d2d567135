// KVColorQuant: the uniform palette's index and colours.
#include "import/tracing/KVColorQuant.h"

#include "import/tracing/BorderedRows.h"
#include "import/tracing/SampleBitmap.h"

#include <algorithm>

namespace {

// Bits of red, green and blue taken for each number of colour bits.
struct ChannelBits {
    int red, green, blue;
};

// The bits handed out add up to the colour bits, with a spare one going to red first, then green:
// 7 gives 3, 2 and 2. Clamping keeps the table index within 0..5.
ChannelBits channelBits(int colourBits) {
    static constexpr std::array<ChannelBits, 6> table{{
        {1, 1, 1}, // 3
        {2, 1, 1}, // 4
        {2, 2, 1}, // 5
        {2, 2, 2}, // 6
        {3, 2, 2}, // 7
        {3, 3, 2}, // 8
    }};
    return table[size_t(std::clamp(colourBits, 3, 8) - 3)];
}

// A k-bit field widened to 8 bits by repeating its bits from the most significant down.
uint32_t expandedField(uint32_t field, int bits) {
    // Whole copies are appended until at least 8 bits are filled, then the surplus low bits are
    // dropped. The 3-bit field 5 (101) grows to 101101101, nine bits, and one shift leaves
    // 10110110, or 182. A field of all ones becomes 255, so white stays exact. The width must be
    // at least 1 or the loop would not end.
    uint32_t value = 0;
    int filled = 0;
    while (filled < 8) {
        value = (value << bits) | field;
        filled += bits;
    }
    return value >> (filled - 8);
}

float unit(uint32_t sample) {
    return float(sample) / 255.0f;
}

} // namespace

KVColorQuant::KVColorQuant(pf::Size imageSize, unsigned maxColours, unsigned colourBits)
    : m_maxColours(int(std::max(std::min(maxColours, 256u), 16u))),
      m_nBits(int(std::min(colourBits, 8u))), m_imageSize(imageSize) {}

KVColorQuant::KVColorQuant(const pw::SampleBitmap& bitmap, unsigned maxColours, unsigned colourBits)
    : KVColorQuant(pf::Size(float(bitmap.pixelsWide), float(bitmap.pixelsHigh)), maxColours,
                   colourBits) {}

KVColorQuant::KVColorQuant(const pw::BorderedRows& rows, unsigned maxColours, unsigned colourBits)
    : KVColorQuant(pf::Size(float(rows.pixelsWide()), float(rows.pixelsHigh())), maxColours,
                   colourBits) {}

KVColorQuant::~KVColorQuant() = default;

// With 8 colour bits, (255, 128, 64) gives fields 7, 4 and 1, packed as 7 << 5 | 4 << 2 | 1 = 241.
// The result lies below 2^bits, so it fits the palette as long as the maximum is no smaller than
// that.
unsigned KVColorQuant::indexForRGB(const Samples& rgba) {
    const ChannelBits bits = channelBits(m_nBits);
    const uint32_t red = (rgba[0] & 0xFF) >> (8 - bits.red);
    const uint32_t green = (rgba[1] & 0xFF) >> (8 - bits.green);
    const uint32_t blue = (rgba[2] & 0xFF) >> (8 - bits.blue);
    return (red << (bits.green + bits.blue)) | (green << bits.blue) | blue;
}

pf::Color KVColorQuant::colourForIndex(unsigned index) {
    return colourTable().at(index);
}

const std::vector<pf::Color>& KVColorQuant::colourTable() {
    if (!m_cTable.empty())
        return m_cTable;
    const ChannelBits bits = channelBits(m_nBits);
    m_cTable.reserve(size_t(m_maxColours));
    for (uint32_t i = 0; i < uint32_t(m_maxColours); ++i) {
        // The masks make entries past 2^bits wrap round: with 3 colour bits, entry 8 has all three
        // fields 0 and is black again.
        const uint32_t red = (i >> (bits.green + bits.blue)) & ((1u << bits.red) - 1);
        const uint32_t green = (i >> bits.blue) & ((1u << bits.green) - 1);
        const uint32_t blue = i & ((1u << bits.blue) - 1);
        m_cTable.emplace_back(unit(expandedField(red, bits.red)),
                              unit(expandedField(green, bits.green)),
                              unit(expandedField(blue, bits.blue)), 1.0f);
    }
    return m_cTable;
}

void KVColorQuant::analyse(pw::BorderedRows&) {}

void KVColorQuant::analyse(const pw::SampleBitmap& bitmap) {
    if (bitmap.samplesPerPixel < 4)
        return;
    // The call below is virtual, so a subclass learns from these rows through its own override.
    pw::BorderedRows rows(bitmap);
    analyse(rows);
}
