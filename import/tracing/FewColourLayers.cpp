// FewColourLayers: distinct pixels counted by runs, grouped into the octree's leaves.
#include "import/tracing/FewColourLayers.h"

#include "import/tracing/ImageTracing.h"
#include "import/tracing/SmallLayers.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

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
    // The slot of `argb`, or -1 when no pixel has it.
    int find(uint32_t argb) const {
        const auto end = _values.begin() + _size;
        const auto found = std::find(_values.begin(), end, argb);
        return found == end ? -1 : int(found - _values.begin());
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

bool isLsbFirst(const QImage& image) {
    return image.format() == QImage::Format_MonoLSB;
}

// Calls visit(value, from, to, y) for each run of equal pixels [from, to) of each row y of a
// premultiplied ARGB32 image, until it answers false; false then.
template <typename Visit>
bool forEachRun(const QImage& image, Visit visit) {
    const int wide = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < wide;) {
            const uint32_t value = row[x];
            int end = x + 1;
            while (end < wide && row[end] == value)
                ++end;
            if (!visit(value, x, end, y))
                return false;
            x = end;
        }
    }
    return true;
}

// Counts each pixel of the image (premultiplied ARGB32 or 1-bit, see readsInPlace) under its
// premultiplied ARGB32 value; false once there are more distinct values than `distinct` holds.
// A 1-bit image is counted a word of pixels at a time.
bool countPixels(const QImage& image, DistinctPixels& distinct) {
    if (const std::optional<std::array<uint32_t, 2>> colours = oneBitColours(image)) {
        int64_t set = 0;
        for (int y = 0; y < image.height(); ++y)
            set += pw::TraceBitmap::bitCount(image.constScanLine(y), image.width(),
                                             isLsbFirst(image));
        const int64_t clear = int64_t{image.width()} * image.height() - set;
        // A colour of the table that no pixel has is no distinct value.
        for (const auto& [value, pixels] : {std::pair{(*colours)[0], clear}, {(*colours)[1], set}})
            if (pixels > 0)
                distinct.pixels(distinct.indexOf(value)) += pixels;
        return true;
    }
    return forEachRun(image, [&](uint32_t value, int from, int to, int) {
        const int index = distinct.indexOf(value);
        if (index < 0)
            return false;
        distinct.pixels(index) += to - from;
        return true;
    });
}

// Sets each pixel of the image in the bitmap that layerOf(its premultiplied value) gives, if
// any: image row y on the bitmap's row high - (y + Border) from the bottom, pixel x at
// x + Border. A 1-bit image's rows are copied a word of pixels at a time.
template <typename LayerOf>
void fillLayers(const QImage& image, int high, LayerOf layerOf) {
    const int wide = image.width();
    if (const std::optional<std::array<uint32_t, 2>> colours = oneBitColours(image)) {
        pw::TraceBitmap* const clearTo = layerOf((*colours)[0]);
        pw::TraceBitmap* const setTo = layerOf((*colours)[1]);
        for (int y = 0; y < image.height(); ++y) {
            const uchar* bits = image.constScanLine(y);
            const int row = high - (y + Border);
            if (clearTo == setTo) {
                if (setTo)
                    setTo->setPixels(Border, Border + wide, row);
                continue;
            }
            if (setTo)
                setTo->setPixelsFromBits(row, Border, bits, wide, isLsbFirst(image), false);
            if (clearTo)
                clearTo->setPixelsFromBits(row, Border, bits, wide, isLsbFirst(image), true);
        }
        return;
    }
    forEachRun(image, [&](uint32_t value, int from, int to, int y) {
        if (pw::TraceBitmap* target = layerOf(value))
            target->setPixels(from + Border, to + Border, high - (y + Border));
        return true;
    });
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
                                                           int pixelCoverage,
                                                           const TracedColour& traced) {
    if (!readsInPlace(image))
        return std::nullopt;
    const int wide = image.width() + 2 * Border, high = image.height() + 2 * Border;
    DistinctPixels distinct;
    // The border is transparent black, as the bordered bitmap's is.
    distinct.pixels(distinct.indexOf(0)) +=
        int64_t{wide} * high - int64_t{image.width()} * image.height();
    if (!countPixels(image, distinct))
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
        const bool filled = gathered.count[i] > 0 && (!traced || traced(gathered.colour[i]));
        layers.push_back(filled ? KVImageVectRep(size, unsigned(i), leaves.size())
                                : KVImageVectRep(unsigned(i), leaves.size()));
        layers.back().setColour(gathered.colour[i]);
    }
    for (KVImageVectRep& layer : layers)
        targets[layer.pixelValue()] = layer.bitmap();

    // Image row y lies on the bordered bitmap's row y + 2 from the top, the layer's row
    // high - (y + 2) from the bottom; transparent pixels, and colours no pixel has, reach no
    // layer.
    fillLayers(image, high, [&](uint32_t value) -> TraceBitmap* {
        const int index = distinct.find(value);
        if (qAlpha(value) == 0 || index < 0)
            return nullptr;
        const int layer = gathered.target[leafOf[size_t(index)]];
        return layer < 0 ? nullptr : targets[size_t(layer)];
    });
    return layers;
}

} // namespace pw
