// FewColourLayers: distinct pixels counted by runs, grouped into the octree's leaves.
#include "import/tracing/FewColourLayers.h"

#include "import/tracing/ImageTracing.h"
#include "import/tracing/SmallLayers.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int Border = pw::TracingBorder;

// The distinct pixel values met so far, each with its number of pixels.
class DistinctPixels {
public:
    // The slot of `argb`, added when new; -1 once more than MaxFewColours values were met.
    int indexOf(uint32_t argb) {
        if (_size > 0 && _values[size_t(_last)] == argb)
            return _last;
        for (int i = 0; i < _size; ++i)
            if (_values[size_t(i)] == argb)
                return _last = i;
        if (_size == pw::MaxFewColours)
            return -1;
        _values[size_t(_size)] = argb;
        return _last = _size++;
    }
    int size() const { return _size; }
    uint32_t value(int i) const { return _values[size_t(i)]; }
    int64_t& pixels(int i) { return _pixels[size_t(i)]; }

private:
    std::array<uint32_t, pw::MaxFewColours> _values{};
    std::array<int64_t, pw::MaxFewColours> _pixels{};
    int _size = 0;
    int _last = 0;
};

// The two premultiplied colours of a 1-bit image, or none when it is not one of two colours.
std::optional<std::array<uint32_t, 2>> oneBitColours(const QImage& image) {
    if (image.format() != QImage::Format_Mono && image.format() != QImage::Format_MonoLSB)
        return std::nullopt;
    const QList<QRgb> table = image.colorTable();
    if (table.size() != 2)
        return std::nullopt;
    return std::array<uint32_t, 2>{qPremultiply(table[0]), qPremultiply(table[1])};
}

// Pixel x of a 1-bit row: the leftmost pixel is a byte's most significant bit, or with
// `lsbFirst` its least.
bool bitAt(const uchar* row, int x, bool lsbFirst) {
    const int shift = lsbFirst ? x % 8 : 7 - x % 8;
    return (row[x / 8] >> shift) & 1;
}

uint64_t eightBytes(const uchar* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The end of the run of pixels equal to `bit` that goes on from x: whole bytes of one colour,
// and eight of them at a time, are stepped over without looking at their bits.
int runEnd(const uchar* row, int x, int wide, bool bit, bool lsbFirst) {
    const uchar same = bit ? 0xff : 0x00;
    const uint64_t sameEight = bit ? ~uint64_t{0} : 0;
    while (x < wide) {
        if (x % 8 == 0) {
            if (x % 64 == 0 && x + 64 <= wide && eightBytes(row + x / 8) == sameEight) {
                x += 64;
                continue;
            }
            if (x + 8 <= wide && row[x / 8] == same) {
                x += 8;
                continue;
            }
        }
        if (bitAt(row, x, lsbFirst) != bit)
            return x;
        ++x;
    }
    return wide;
}

// Calls visit(value, from, to, y) for each run of equal pixels [from, to) of each row y, each
// pixel as its premultiplied ARGB32 value. The image is premultiplied ARGB32 or 1-bit with
// two colours (see readsInPlace).
template <typename Visit>
bool forEachRun(const QImage& image, Visit visit) {
    const int wide = image.width();
    const std::optional<std::array<uint32_t, 2>> colours = oneBitColours(image);
    const bool lsbFirst = image.format() == QImage::Format_MonoLSB;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* bits = image.constScanLine(y);
        const auto* row = reinterpret_cast<const uint32_t*>(bits);
        for (int x = 0; x < wide;) {
            int end = x + 1;
            uint32_t value;
            if (colours) {
                const bool bit = bitAt(bits, x, lsbFirst);
                value = (*colours)[bit];
                end = runEnd(bits, end, wide, bit, lsbFirst);
            } else {
                value = row[x];
                while (end < wide && row[end] == value)
                    ++end;
            }
            if (!visit(value, x, end, y))
                return false;
            x = end;
        }
    }
    return true;
}

// The octree's path to a colour's leaf, one child number (red, green, blue bits) per level,
// the root's first: leaves in the tree's depth-first order have increasing keys.
uint32_t leafKey(QRgb plain, int colourBits) {
    uint32_t key = 0;
    for (int level = 0; level < colourBits; ++level) {
        const int shift = 7 - level;
        key = key << 3 | uint32_t((qRed(plain) >> shift) & 1) << 2 |
              uint32_t((qGreen(plain) >> shift) & 1) << 1 | uint32_t((qBlue(plain) >> shift) & 1);
    }
    return key;
}

struct Leaf {
    uint32_t key = 0;
    uint64_t red = 0, green = 0, blue = 0;
    int64_t pixels = 0; // every pixel of the leaf, transparent ones too, as the octree counts
    int64_t opaque = 0; // those a layer receives
};

// One leaf per key, in palette order; leafOf[i] is the leaf of distinct value i.
std::vector<Leaf> leavesOf(DistinctPixels& distinct, int colourBits, std::vector<size_t>& leafOf) {
    std::vector<Leaf> leaves;
    std::vector<uint32_t> keys;
    for (int i = 0; i < distinct.size(); ++i)
        keys.push_back(leafKey(qUnpremultiply(distinct.value(i)), colourBits));
    std::vector<uint32_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const uint32_t key : sorted)
        leaves.push_back(Leaf{key});
    for (int i = 0; i < distinct.size(); ++i) {
        const size_t index =
            size_t(std::lower_bound(sorted.begin(), sorted.end(), keys[size_t(i)]) -
                   sorted.begin());
        leafOf.push_back(index);
        const QRgb plain = qUnpremultiply(distinct.value(i));
        const int64_t pixels = distinct.pixels(i);
        Leaf& leaf = leaves[index];
        leaf.red += uint64_t(qRed(plain)) * uint64_t(pixels);
        leaf.green += uint64_t(qGreen(plain)) * uint64_t(pixels);
        leaf.blue += uint64_t(qBlue(plain)) * uint64_t(pixels);
        leaf.pixels += pixels;
        if (qAlpha(plain) != 0)
            leaf.opaque += pixels;
    }
    return leaves;
}

// The leaf's mean colour, computed as the octree's palette computes it.
pf::Color leafColour(const Leaf& leaf) {
    const double scale = 255.0 * double(leaf.pixels);
    return pf::Color(float(double(leaf.red) / scale), float(double(leaf.green) / scale),
                     float(double(leaf.blue) / scale), 1.0f);
}

} // namespace

namespace pw {

bool readsInPlace(const QImage& image) {
    return image.isNull() || image.format() == QImage::Format_ARGB32_Premultiplied ||
           oneBitColours(image);
}

std::optional<std::vector<KVImageVectRep>> fewColourLayers(const QImage& image, int colourBits,
                                                           int pixelCoverage) {
    if (!readsInPlace(image))
        return std::nullopt;
    const int wide = image.width() + 2 * Border, high = image.height() + 2 * Border;
    DistinctPixels distinct;
    // The border is transparent black, as the bordered bitmap's is.
    distinct.pixels(distinct.indexOf(0)) +=
        int64_t{wide} * high - int64_t{image.width()} * image.height();
    const bool few = forEachRun(image, [&](uint32_t value, int from, int to, int) {
        const int index = distinct.indexOf(value);
        if (index < 0)
            return false;
        distinct.pixels(index) += to - from;
        return true;
    });
    if (!few)
        return std::nullopt;

    std::vector<size_t> leafOf;
    const std::vector<Leaf> leaves = leavesOf(distinct, std::min(colourBits, 8), leafOf);
    const double threshold = pixelCoverage * (double(wide) * double(high) / 100.0);
    std::vector<int64_t> opaque;
    std::vector<pf::Color> colours;
    for (const Leaf& leaf : leaves) {
        opaque.push_back(leaf.opaque);
        colours.push_back(leafColour(leaf));
    }
    const GatheredLayers gathered = gatherSmallLayers(opaque, colours, threshold);
    std::vector<KVImageVectRep> layers;
    std::vector<TraceBitmap*> targets(leaves.size(), nullptr);
    const pf::Size size{float(wide), float(high)};
    for (size_t i = 0; i < leaves.size(); ++i) {
        if (!gathered.kept[i])
            continue;
        layers.push_back(gathered.count[i] > 0 ? KVImageVectRep(size, unsigned(i), leaves.size())
                                               : KVImageVectRep(unsigned(i), leaves.size()));
        layers.back().setColour(gathered.colour[i]);
    }
    for (KVImageVectRep& layer : layers)
        targets[layer.pixelValue()] = layer.bitmap();

    // Image row y lies on the bordered bitmap's row y + 2 from the top, the layer's row
    // high - (y + 2) from the bottom; transparent pixels reach no layer.
    forEachRun(image, [&](uint32_t value, int from, int to, int y) {
        if (qAlpha(value) == 0)
            return true;
        const int layer = gathered.target[leafOf[size_t(distinct.indexOf(value))]];
        if (TraceBitmap* target = layer < 0 ? nullptr : targets[size_t(layer)])
            target->setPixels(from + Border, to + Border, high - (y + Border));
        return true;
    });
    return layers;
}

} // namespace pw
