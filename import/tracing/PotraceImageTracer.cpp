// The colour trace's layers handed to the vectorize command.
#include "import/tracing/PotraceImageTracer.h"

#include "import/tracing/ImageTracing.h"

#include "platform/graphics/Image.h"

#include <QImage>

namespace pw {

// Turns an image into filled outlines, one TracedLayer per colour that does not count as white.
// The two vectorizeToColour overloads lead to traceEachLayer, which makes all the layers first and
// then traces and hands them over one by one; the vector overload merely collects what it is
// handed.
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
    std::vector<TracedLayer> results;
    traceEachLayer(std::move(image), resolution, precision, quantizationMethod, pixelCoverage,
                   [&results](TracedLayer layer) { results.push_back(std::move(layer)); });
    return results;
}

void PotraceImageTracer::traceEachLayer(QImage image, double resolution, int precision,
                                        int quantizationMethod, int pixelCoverage,
                                        const std::function<void(TracedLayer)>& take) {
    // White makes no shape: its layer, often the whole background, is neither filled nor traced.
    const auto traced = [](const pf::Color& colour) { return !countsAsWhite(colour); };
    // Without a result, `take` is never called, so the vectorizeToColour overloads return an empty
    // vector.
    std::optional<std::vector<KVImageVectRep>> layers = vectorizeToColourWithPrecision(
        image, resolution, precision, quantizationMethod, pixelCoverage, traced);
    // QImage shares its pixels between copies, so this frees them only when no caller still holds
    // one.
    image = QImage();
    if (!layers)
        return;
    for (KVImageVectRep& layer : *layers) {
        // Path and colour must be read before the layer is overwritten below, which drops the
        // bitmap the path is traced from.
        std::optional<KVBezierPath> path = layer.takeVectorPath();
        const pf::Color colour = layer.colour();
        // Its bitmap goes as soon as it is traced, not with the last layer's.
        layer = KVImageVectRep(layer.pixelValue(), layer.levels());
        take({colour, std::move(path)});
    }
}

} // namespace pw
