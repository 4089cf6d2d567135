// PotraceImageTracer: the vectorize command's tracer, through the colour trace.
#pragma once

#include "document/commands/ImageTracer.h"

#include <functional>

class QImage;

namespace pw {

// Only the interface's header is used: the program installs an instance with
// ImageTracer::setSharedTracer.
class PotraceImageTracer final : public ImageTracer {
public:
    std::vector<TracedLayer> vectorizeToColour(const pf::Image& image, int precision,
                                               int quantizationMethod, int pixelCoverage) override;
    // The same of an image in any of QImage's formats at `resolution` pixels per inch: a 1-bit
    // image of two colours, as a 1-bit file reads, is traced without a copy at 4 bytes a pixel.
    // The image is let go once its layers are made, before they are traced: a caller that
    // moves its only copy in has its pixels freed then.
    std::vector<TracedLayer> vectorizeToColour(QImage image, double resolution, int precision,
                                               int quantizationMethod, int pixelCoverage);
    // The same layers handed to `take` one at a time, in palette order, each as soon as it is
    // traced and its bitmap freed: a caller that writes each out and lets it go holds the
    // outlines of one layer at a time, as a program tracing one bitmap at a time does.
    void traceEachLayer(QImage image, double resolution, int precision, int quantizationMethod,
                        int pixelCoverage, const std::function<void(TracedLayer)>& take);
};

} // namespace pw
