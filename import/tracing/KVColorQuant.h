// KVColorQuant: a fixed uniform palette that splits each channel's most significant bits.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Size.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pw {
class BorderedRows;
struct SampleBitmap;
} // namespace pw

// Reduces the colours of an RGBA bitmap to a palette for colour tracing. The uniform palette
// takes 1 to 3 bits of red, green and blue by the colour bits (3 to 8); its own subclass
// KVOctreeQuant builds an adaptive one. Indexes and colours only; the bitmap is not kept.
class KVColorQuant {
public:
    // Red, green, blue and alpha samples, each 0..255, as a bitmap's pixel read gives them.
    using Samples = std::array<uint32_t, 4>;

    // The maximum becomes min(maxColours, 256), then at least 16; the bits min(colourBits, 8).
    // Bits below 3 index as 3 would (the coarsest palette there is).
    KVColorQuant(const pw::SampleBitmap& bitmap, unsigned maxColours, unsigned colourBits);
    // The same for the bitmap whose rows are read.
    KVColorQuant(const pw::BorderedRows& rows, unsigned maxColours, unsigned colourBits);
    virtual ~KVColorQuant();
    KVColorQuant(const KVColorQuant&) = delete;
    KVColorQuant& operator=(const KVColorQuant&) = delete;

    // The palette index of a colour: each channel's most significant bits, red highest. Alpha
    // plays no part.
    virtual unsigned indexForRGB(const Samples& rgba);
    // The palette colour at `index`; throws std::out_of_range beyond the palette.
    pf::Color colourForIndex(unsigned index);
    // The palette, built on the first call: m_maxColours entries, black first; entry
    // 2^bits - 1 is white, and entries past it repeat the ones before.
    virtual const std::vector<pf::Color>& colourTable();
    virtual unsigned numberOfColours() const { return unsigned(m_maxColours); }
    // Learns the palette from the rows of the bitmap tracing reads; nothing to learn for a
    // fixed palette.
    virtual void analyse(pw::BorderedRows& rows);
    // The same from an RGBA bitmap's rows; nothing for a bitmap of fewer samples a pixel.
    void analyse(const pw::SampleBitmap& bitmap);

    int maxColours() const { return m_maxColours; }
    int colourBits() const { return m_nBits; }
    pf::Size imageSize() const { return m_imageSize; }

protected:
    KVColorQuant(pf::Size imageSize, unsigned maxColours, unsigned colourBits);

    int m_maxColours = 16;
    int m_nBits = 8;
    pf::Size m_imageSize;
    std::vector<pf::Color> m_cTable; // built on first use; emptied when it must be rebuilt
};
