// The installed image tracer.
#include "document/commands/ImageTracer.h"

namespace pw {

namespace {
ImageTracer* installedTracer = nullptr;
}

// Alpha plays no part, so a transparent white counts too.
bool ImageTracer::countsAsWhite(const pf::Color& colour) {
    return colour.red > 0.99f && colour.green > 0.99f && colour.blue > 0.99f;
}

ImageTracer* ImageTracer::sharedTracer() {
    return installedTracer;
}

// The previous tracer is not deleted; passing nullptr uninstalls it, and sharedTracer() then
// returns nullptr.
void ImageTracer::setSharedTracer(ImageTracer* tracer) {
    installedTracer = tracer;
}

} // namespace pw
