// The grey and colour traces: pixels sorted into layers, layers kept by their pixel counts.
#include "import/tracing/ImageTracing.h"

#include "import/tracing/BorderedRows.h"
#include "import/tracing/FewColourLayers.h"
#include "import/tracing/KVOctreeQuant.h"
#include "import/tracing/SmallLayers.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Image.h"

#include <memory>

namespace {

constexpr int OctreeMethod = 3;
constexpr int NoLayer = -1;

// The image itself, or a copy scaled down to the pixel count tracing works at.
QImage imageForTracing(const QImage& image) {
    const QSize traced = pw::tracedPixelSize(image.width(), image.height());
    if (traced == image.size())
        return image;
    return image.scaled(traced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// From a layer's pixel coordinates to the source image's points from its bottom-left corner,
// for a layer of the bordered bitmap made from the image or its scaled-down copy. The image
// sits 2 pixels in from the bordered bitmap's left, and its top-down row y lands on layer row
// H - y, one above the bordered bitmap's own bottom-up row H - 1 - y: so the image's bottom
// edge lies at layer y = 3.
pf::AffineTransform outlineTransform(pf::Size size, int borderedWide, int borderedHigh) {
    constexpr int Border = pw::TracingBorder;
    const int wide = borderedWide - 2 * Border, high = borderedHigh - 2 * Border;
    const double sx = wide > 0 ? size.width / wide : 1.0;
    const double sy = high > 0 ? size.height / high : 1.0;
    return {sx, 0.0, 0.0, sy, -Border * sx, -(Border + 1) * sy};
}

template <typename Rows>
pf::AffineTransform outlineTransform(pf::Size size, const Rows& bordered) {
    return outlineTransform(size, bordered.pixelsWide(), bordered.pixelsHigh());
}

// Calls visit(layer, x, row) for each pixel of the bordered bitmap but its outermost ring,
// with `row` the layer bitmap's row (from the bottom) that its top-down row y goes to: H - y.
template <typename Rows, typename LayerOf, typename Visit>
void forEachTracedPixel(Rows& rows, LayerOf layerOf, Visit visit) {
    const int high = rows.pixelsHigh();
    for (int y = 1; y <= high - 2; ++y) {
        const uint8_t* row = rows.row(y);
        for (int x = 1; x <= rows.pixelsWide() - 2; ++x)
            if (const int layer = layerOf(row + x * Rows::SamplesPerPixel); layer != NoLayer)
                visit(layer, x, high - y);
    }
}

template <typename Rows, typename LayerOf>
std::vector<int64_t> countLayers(Rows& rows, size_t layers, LayerOf layerOf) {
    std::vector<int64_t> counts(layers, 0);
    forEachTracedPixel(rows, layerOf, [&](int layer, int, int) { ++counts[size_t(layer)]; });
    return counts;
}

// Builds the layers whose index `keep` accepts, in index order; only those with pixels get a
// bitmap, which is then filled. `layerOf` answers the same for a pixel as when counting.
template <typename Rows, typename Keep, typename Make, typename LayerOf>
std::vector<KVImageVectRep> buildLayers(Rows& rows, const std::vector<int64_t>& counts, Keep keep,
                                        Make make, LayerOf layerOf) {
    std::vector<KVImageVectRep> layers;
    std::vector<pw::TraceBitmap*> targets(counts.size(), nullptr);
    const pf::Size size(float(rows.pixelsWide()), float(rows.pixelsHigh()));
    for (size_t i = 0; i < counts.size(); ++i) {
        if (!keep(i))
            continue;
        layers.push_back(counts[i] > 0 ? make(KVImageVectRep(size, unsigned(i), counts.size()), i)
                                       : make(KVImageVectRep(unsigned(i), counts.size()), i));
    }
    for (KVImageVectRep& layer : layers)
        targets[layer.pixelValue()] = layer.bitmap();
    forEachTracedPixel(rows, layerOf, [&](int layer, int x, int row) {
        if (pw::TraceBitmap* target = targets[size_t(layer)])
            target->setPixel(x, row);
    });
    return layers;
}

std::unique_ptr<KVColorQuant> makeQuantiser(const pw::BorderedRows& rows, int method,
                                            unsigned maxColours, unsigned bits) {
    if (method == OctreeMethod)
        return std::make_unique<KVOctreeQuant>(rows, maxColours, bits);
    return std::make_unique<KVColorQuant>(rows, maxColours, bits);
}

} // namespace

std::optional<std::vector<KVImageVectRep>> vectorizeToGrayscale(const pf::Image& image,
                                                                int levels) {
    if (levels < 2 || levels > 256)
        return std::nullopt;
    // The bordered grey bitmap is read a row at a time, twice over, rather than held whole.
    const QImage traced = imageForTracing(image.qImage());
    pw::BorderedGreyRows rows(traced);
    const pf::AffineTransform transform = outlineTransform(image.size(), rows);

    const auto layerOf = [levels](const uint8_t* grey) { return (levels * int(*grey)) >> 8; };
    const std::vector<int64_t> counts = countLayers(rows, size_t(levels), layerOf);
    const auto keep = [&counts](size_t layer) { return counts[layer] > 0; };
    const auto make = [&](KVImageVectRep layer, size_t) {
        layer.setOutlineTransform(transform);
        return layer;
    };
    return buildLayers(rows, counts, keep, make, layerOf);
}

std::optional<std::vector<KVImageVectRep>> vectorizeToColourWithPrecision(const pf::Image& image,
                                                                          int precision,
                                                                          int quantizationMethod,
                                                                          int pixelCoverage) {
    return vectorizeToColourWithPrecision(image.qImage(), image.resolution(), precision,
                                          quantizationMethod, pixelCoverage);
}

std::optional<std::vector<KVImageVectRep>>
vectorizeToColourWithPrecision(const QImage& image, double resolution, int precision,
                               int quantizationMethod, int pixelCoverage,
                               const pw::TracedColour& traced) {
    if (precision < 3 || precision > 8)
        return std::nullopt;
    // A scaled-down copy has its colours blended at every edge: only an image traced at its
    // own size can be one of few colours.
    const QSize own = image.size();
    const bool ownSize = pw::tracedPixelSize(own.width(), own.height()) == own;
    if (quantizationMethod == OctreeMethod && ownSize && pw::readsInPlace(image)) {
        std::optional<std::vector<KVImageVectRep>> layers =
            pw::fewColourLayers(image, precision, pixelCoverage, traced);
        if (layers) {
            constexpr int Border = pw::TracingBorder;
            const pf::AffineTransform transform =
                outlineTransform(pf::Image::pointSize(own.width(), own.height(), resolution),
                                 own.width() + 2 * Border, own.height() + 2 * Border);
            for (KVImageVectRep& layer : *layers)
                layer.setOutlineTransform(transform);
            return layers;
        }
    }
    // Read in its own format, a row at a time: never copied whole.
    return quantisedColourLayers(image, pf::Image::pointSize(own.width(), own.height(), resolution),
                                 precision, quantizationMethod, pixelCoverage, traced);
}

std::optional<std::vector<KVImageVectRep>>
quantisedColourLayers(const pf::Image& image, int precision, int quantizationMethod,
                      int pixelCoverage, const pw::TracedColour& traced) {
    return quantisedColourLayers(image.qImage(), image.size(), precision, quantizationMethod,
                                 pixelCoverage, traced);
}

std::optional<std::vector<KVImageVectRep>>
quantisedColourLayers(const QImage& image, pf::Size size, int precision, int quantizationMethod,
                      int pixelCoverage, const pw::TracedColour& traced) {
    if (precision < 3 || precision > 8)
        return std::nullopt;
    // The bordered bitmap is read a row at a time, three times over, rather than held whole.
    const QImage bordered = imageForTracing(image);
    pw::BorderedRows rows(bordered);
    const pf::AffineTransform transform = outlineTransform(size, rows);

    const unsigned maxColours = 1u << precision;
    std::unique_ptr<KVColorQuant> quantiser =
        makeQuantiser(rows, quantizationMethod, maxColours, unsigned(precision));
    quantiser->analyse(rows);
    const unsigned colours = quantiser->numberOfColours();

    // The whole index is compared: the octree's "no leaf" answer is no layer at all.
    const auto layerOf = [&](const uint8_t* rgba) {
        if (rgba[3] == 0)
            return NoLayer;
        const unsigned index = quantiser->indexForRGB({rgba[0], rgba[1], rgba[2], rgba[3]});
        return index < colours ? int(index) : NoLayer;
    };
    const std::vector<int64_t> counts = countLayers(rows, colours, layerOf);
    const double threshold =
        pixelCoverage * (double(rows.pixelsWide()) * double(rows.pixelsHigh()) / 100.0);
    std::vector<pf::Color> palette;
    for (unsigned i = 0; i < colours; ++i)
        palette.push_back(quantiser->colourForIndex(i));
    const pw::GatheredLayers gathered = pw::gatherSmallLayers(counts, palette, threshold);
    const auto gatheredLayerOf = [&](const uint8_t* rgba) {
        const int layer = layerOf(rgba);
        return layer == NoLayer ? NoLayer : gathered.target[size_t(layer)];
    };
    const auto keep = [&gathered](size_t layer) { return bool(gathered.kept[layer]); };
    const auto make = [&](KVImageVectRep layer, size_t index) {
        layer.setColour(gathered.colour[index]);
        layer.setOutlineTransform(transform);
        return layer;
    };
    // A layer left untraced is built as one without pixels.
    std::vector<int64_t> filled = gathered.count;
    for (size_t i = 0; i < filled.size(); ++i)
        if (traced && !traced(gathered.colour[i]))
            filled[i] = 0;
    return buildLayers(rows, filled, keep, make, gatheredLayerOf);
}
