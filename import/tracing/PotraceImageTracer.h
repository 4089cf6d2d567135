// PotraceImageTracer: the vectorize command's tracer, through the colour trace.
#pragma once

#include "document/commands/ImageTracer.h"

namespace pw {

// Only the interface's header is used: the program installs an instance with
// ImageTracer::setSharedTracer.
class PotraceImageTracer final : public ImageTracer {
public:
    std::vector<TracedLayer> vectorizeToColour(const pf::Image& image, int precision,
                                               int quantizationMethod, int pixelCoverage) override;
};

} // namespace pw
