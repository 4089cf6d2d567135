// Soft-proofing images through the profile's colour cube.
#include "model/color/KVColorProfile.h"

#include "platform/graphics/ColorEncoding.h"
#include "platform/graphics/Image.h"
#include "platform/services/ParallelFor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Where an sRGB code falls in an n-point cube of linear light: the cell and the fraction in it.
struct CubeStep {
    unsigned cell = 0;
    float fraction = 0;
};

// The steps of every code in a cube of KVColorProfile::SoftproofCubeSize points.
const std::array<CubeStep, 256>& cubeSteps() {
    static const std::array<CubeStep, 256> steps = [] {
        constexpr unsigned n = KVColorProfile::SoftproofCubeSize;
        std::array<CubeStep, 256> made{};
        for (unsigned code = 0; code < 256; ++code) {
            const float at = pf::srgbByteToLinear(uint8_t(code)) * float(n - 1);
            made[code].cell = std::min(unsigned(at), n - 2);
            made[code].fraction = at - float(made[code].cell);
        }
        return made;
    }();
    return steps;
}

// Trilinear lookup of sRGB codes (r, g, b), in linear light, in the cube of RGBA floats of
// KVColorProfile::SoftproofCubeSize points, red fastest.
std::array<float, 3> lookUp(const std::vector<float>& cube, uint8_t r, uint8_t g, uint8_t b) {
    constexpr unsigned n = KVColorProfile::SoftproofCubeSize;
    const std::array<CubeStep, 256>& steps = cubeSteps();
    const CubeStep x = steps[r], y = steps[g], z = steps[b];
    std::array<float, 3> out{};
    for (unsigned corner = 0; corner < 8; ++corner) {
        const unsigned dx = corner & 1, dy = (corner >> 1) & 1, dz = (corner >> 2) & 1;
        const float weight = (dx ? x.fraction : 1 - x.fraction) *
                             (dy ? y.fraction : 1 - y.fraction) *
                             (dz ? z.fraction : 1 - z.fraction);
        const std::size_t at =
            ((std::size_t(z.cell + dz) * n + (y.cell + dy)) * n + (x.cell + dx)) * 4;
        for (int c = 0; c < 3; ++c)
            out[std::size_t(c)] += weight * cube[at + std::size_t(c)];
    }
    return out;
}

} // namespace

namespace {

// The proofed sRGB codes (0xRRGGBB) of an unpremultiplied sRGB colour (0xRRGGBB).
uint32_t proofedColour(const std::vector<float>& cube, uint32_t rgb) {
    const auto proofed = lookUp(cube, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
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

// Premultiplied channels taken to their unpremultiplied values and back, exactly as dividing by
// the alpha and by 255 rounds them, looked up instead of divided: by [alpha][channel].
struct AlphaTables {
    std::array<std::array<uint8_t, 256>, 256> unpremultiplied{};
    std::array<std::array<uint8_t, 256>, 256> premultiplied{};
    AlphaTables() {
        for (uint32_t alpha = 1; alpha < 256; ++alpha)
            for (uint32_t v = 0; v < 256; ++v) {
                unpremultiplied[alpha][v] = uint8_t(std::min<uint32_t>(255, (v * 255 + alpha / 2) / alpha));
                premultiplied[alpha][v] = uint8_t((v * alpha + 127) / 255);
            }
    }
};

const AlphaTables& alphaTables() {
    static const AlphaTables tables;
    return tables;
}

// Proofs one row of premultiplied pixels from `in` into `out`, which may be the same row.
void proofRow(ProofedColours& proofed, const uint32_t* in, uint32_t* out, int width) {
    const AlphaTables& tables = alphaTables();
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = in[x];
        const uint32_t alpha = pixel >> 24;
        if (alpha == 0) {
            out[x] = 0;
            continue;
        }
        if (alpha == 255) {
            out[x] = 0xff000000u | proofed[pixel & 0xffffffu];
            continue;
        }
        // Unpremultiply, proof (in linear light), premultiply again.
        const auto& unpremultiplied = tables.unpremultiplied[alpha];
        uint32_t rgb = 0;
        for (const int shift : {16, 8, 0})
            rgb |= uint32_t(unpremultiplied[(pixel >> shift) & 0xff]) << shift;
        const uint32_t encoded = proofed[rgb];
        const auto& premultiplied = tables.premultiplied[alpha];
        uint32_t word = alpha << 24;
        for (const int shift : {16, 8, 0})
            word |= uint32_t(premultiplied[(encoded >> shift) & 0xff]) << shift;
        out[x] = word;
    }
}

bool isCube(const std::vector<float>& cube) {
    const std::size_t n = KVColorProfile::SoftproofCubeSize;
    return cube.size() == n * n * n * 4;
}

// Work per pixel in parallelFor's units: a probe of the colours seen, a lookup on a miss.
constexpr int64_t ProofCostPerPixel = 16;

// Proofs the rows of `in` into `out` (the same size, possibly the same pixels), bands of rows
// side by side, each band remembering the colours it has proofed.
void proofRows(const std::vector<float>& cube, const pf::Image& in, pf::Image& out) {
    const uint8_t* from = in.constBits();
    uint8_t* to = out.bits();
    const int width = in.pixelsWide();
    const std::ptrdiff_t inRow = in.bytesPerRow(), outRow = out.bytesPerRow();
    pf::parallelFor(in.pixelsHigh(), ProofCostPerPixel * width, [&](int begin, int end) {
        ProofedColours proofed(cube);
        for (int y = begin; y < end; ++y)
            proofRow(proofed, reinterpret_cast<const uint32_t*>(from + y * inRow),
                     reinterpret_cast<uint32_t*>(to + y * outRow), width);
    });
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
    proofRows(cube, image, result);
    return result;
}

pf::Image KVColorProfile::colorProofedImage(pf::Image&& image) const {
    if (image.isNull())
        return {};
    const std::vector<float>& cube = filterToColorProofImages();
    if (!isCube(cube))
        return std::move(image);
    // Writing detaches the pixels from any other holder first.
    image.bits();
    proofRows(cube, image, image);
    return std::move(image);
}
