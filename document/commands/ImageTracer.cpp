// The installed image tracer.
#include "document/commands/ImageTracer.h"

namespace pw {

namespace {
ImageTracer* installedTracer = nullptr;
}

ImageTracer* ImageTracer::sharedTracer() {
    return installedTracer;
}

void ImageTracer::setSharedTracer(ImageTracer* tracer) {
    installedTracer = tracer;
}

} // namespace pw
