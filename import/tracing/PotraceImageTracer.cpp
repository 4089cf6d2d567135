// The colour trace's layers handed to the vectorize command.
#include "import/tracing/PotraceImageTracer.h"

#include "import/tracing/ImageTracing.h"

#include "platform/graphics/Image.h"

#include <QImage>

namespace pw {

std::vector<TracedLayer> PotraceImageTracer::vectorizeToColour(const pf::Image& image,
                                                               int precision,
                                                               int quantizationMethod,
                                                               int pixelCoverage) {
    return vectorizeToColour(image.qImage(), image.resolution(), precision, quantizationMethod,
                             pixelCoverage);
}

std::vector<TracedLayer> PotraceImageTracer::vectorizeToColour(QImage image, double resolution,
                                                               int precision,
                                                               int quantizationMethod,
                                                               int pixelCoverage) {
    // White makes no shape: its layer, often the whole background, is neither filled nor traced.
    const auto traced = [](const pf::Color& colour) { return !countsAsWhite(colour); };
    std::optional<std::vector<KVImageVectRep>> layers = vectorizeToColourWithPrecision(
        image, resolution, precision, quantizationMethod, pixelCoverage, traced);
    image = QImage();
    std::vector<TracedLayer> results;
    if (!layers)
        return results;
    for (KVImageVectRep& layer : *layers) {
        results.push_back({layer.colour(), layer.takeVectorPath()});
        // Its bitmap goes as soon as it is traced, not with the last layer's.
        layer = KVImageVectRep(layer.pixelValue(), layer.levels());
    }
    return results;
}

} // namespace pw
