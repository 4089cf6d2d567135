// Soft-proofing images through the profile's colour cube.
#include "model/color/KVColorProfile.h"

#include "platform/graphics/ColorEncoding.h"
#include "platform/graphics/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Trilinear lookup of linear (r, g, b) in an n-point cube of RGBA floats, red fastest.
std::array<float, 3> lookUp(const std::vector<float>& cube, unsigned n, float r, float g, float b) {
    const float scale = float(n - 1);
    const float x = r * scale, y = g * scale, z = b * scale;
    const unsigned x0 = std::min(unsigned(x), n - 2), y0 = std::min(unsigned(y), n - 2),
                   z0 = std::min(unsigned(z), n - 2);
    const float fx = x - float(x0), fy = y - float(y0), fz = z - float(z0);
    std::array<float, 3> out{};
    for (unsigned corner = 0; corner < 8; ++corner) {
        const unsigned dx = corner & 1, dy = (corner >> 1) & 1, dz = (corner >> 2) & 1;
        const float weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy) * (dz ? fz : 1 - fz);
        const std::size_t at = ((std::size_t(z0 + dz) * n + (y0 + dy)) * n + (x0 + dx)) * 4;
        for (int c = 0; c < 3; ++c)
            out[std::size_t(c)] += weight * cube[at + std::size_t(c)];
    }
    return out;
}

} // namespace

namespace {

// The proofed sRGB codes (0xRRGGBB) of an unpremultiplied sRGB colour (0xRRGGBB).
uint32_t proofedColour(const std::vector<float>& cube, uint32_t rgb) {
    const unsigned n = KVColorProfile::SoftproofCubeSize;
    const auto channel = [rgb](int shift) { return pf::srgbByteToLinear(uint8_t(rgb >> shift)); };
    const auto proofed = lookUp(cube, n, channel(16), channel(8), channel(0));
    uint32_t word = 0;
    for (int c = 0; c < 3; ++c)
        word |= uint32_t(pf::linearToSrgbByte(proofed[std::size_t(c)])) << (16 - 8 * c);
    return word;
}

// Proofed colours of one picture by their colour: pictures repeat colours (a gradient's rings,
// flat areas, the same colour under different alphas), and a probe here costs a small part of
// the cube's trilinear lookup, which took most of a picture-heavy PDF export's time.
class ProofedColours {
public:
    explicit ProofedColours(const std::vector<float>& cube) : _cube(cube) { _keys.fill(Empty); }
    uint32_t operator[](uint32_t rgb) {
        const std::size_t slot = (rgb * 2654435761u) >> (32 - SlotBits);
        if (_keys[slot] != rgb) {
            _keys[slot] = rgb;
            _values[slot] = proofedColour(_cube, rgb);
        }
        return _values[slot];
    }

private:
    static constexpr int SlotBits = 12;
    static constexpr uint32_t Empty = 0xffffffffu; // no colour has bits above 0xffffff
    const std::vector<float>& _cube;
    std::array<uint32_t, std::size_t{1} << SlotBits> _keys;
    std::array<uint32_t, std::size_t{1} << SlotBits> _values;
};

// Proofs one row of premultiplied pixels from `in` into `out`, which may be the same row.
void proofRow(ProofedColours& proofed, const uint32_t* in, uint32_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = in[x];
        const uint32_t alpha = pixel >> 24;
        if (alpha == 0) {
            out[x] = 0;
            continue;
        }
        // Unpremultiply, proof (in linear light), premultiply again.
        uint32_t rgb = 0;
        for (const int shift : {16, 8, 0}) {
            const uint32_t v = (pixel >> shift) & 0xff;
            rgb |= std::min<uint32_t>(255, (v * 255 + alpha / 2) / alpha) << shift;
        }
        const uint32_t encoded = proofed[rgb];
        uint32_t word = alpha << 24;
        for (const int shift : {16, 8, 0})
            word |= ((((encoded >> shift) & 0xff) * alpha + 127) / 255) << shift;
        out[x] = word;
    }
}

bool isCube(const std::vector<float>& cube) {
    const std::size_t n = KVColorProfile::SoftproofCubeSize;
    return cube.size() == n * n * n * 4;
}

} // namespace

pf::Image KVColorProfile::colorProofedImage(const pf::Image& image) const {
    if (image.isNull())
        return {};
    const std::vector<float>& cube = filterToColorProofImages();
    if (!isCube(cube))
        return image;
    pf::Image result(image.pixelsWide(), image.pixelsHigh(), image.resolution());
    if (result.isNull())
        return image;
    ProofedColours proofed(cube);
    for (int y = 0; y < image.pixelsHigh(); ++y)
        proofRow(proofed,
                 reinterpret_cast<const uint32_t*>(image.constBits() +
                                                   std::ptrdiff_t(y) * image.bytesPerRow()),
                 reinterpret_cast<uint32_t*>(result.bits() +
                                             std::ptrdiff_t(y) * result.bytesPerRow()),
                 image.pixelsWide());
    return result;
}

pf::Image KVColorProfile::colorProofedImage(pf::Image&& image) const {
    if (image.isNull())
        return {};
    const std::vector<float>& cube = filterToColorProofImages();
    if (!isCube(cube))
        return std::move(image);
    // Writing detaches the pixels from any other holder first.
    uint8_t* bits = image.bits();
    ProofedColours proofed(cube);
    for (int y = 0; y < image.pixelsHigh(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + std::ptrdiff_t(y) * image.bytesPerRow());
        proofRow(proofed, row, row, image.pixelsWide());
    }
    return std::move(image);
}
