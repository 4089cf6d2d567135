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
    std::optional<std::vector<KVImageVectRep>> layers = vectorizeToColourWithPrecision(
        image, resolution, precision, quantizationMethod, pixelCoverage);
    image = QImage();
    std::vector<TracedLayer> traced;
    if (!layers)
        return traced;
    for (KVImageVectRep& layer : *layers) {
        TracedLayer result{layer.colour(), std::nullopt};
        // White makes no shape: its layer, often the whole background, is not traced.
        if (!countsAsWhite(result.colour))
            result.path = layer.takeVectorPath();
        traced.push_back(std::move(result));
        // Its bitmap goes as soon as it is traced, not with the last layer's.
        layer = KVImageVectRep(layer.pixelValue(), layer.levels());
    }
    return traced;
}

} // namespace pw
