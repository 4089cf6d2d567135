// ImageTracer: what the vectorize command needs of the bitmap tracer, which lives above it.
#pragma once

#include "geometry/KVBezierPath.h"
#include "platform/graphics/Color.h"

#include <optional>
#include <vector>

namespace pf {
class Image;
}

namespace pw {

// One traced colour: its outlines (even-odd) in the image's points from its bottom-left corner,
// y up; none when the layer traced to nothing.
struct TracedLayer {
    pf::Color colour;
    std::optional<KVBezierPath> path;
};

// The program installs the tracer at start; without one, vectorizing does nothing.
class ImageTracer {
public:
    virtual ~ImageTracer() = default;

    // One layer per palette colour of the image, in palette order (see the colour trace for
    // the meaning of the three parameters). Empty when nothing was traced. A layer whose colour
    // counts as white comes without outlines: vectorizing makes no shape of it, so it is not
    // traced.
    virtual std::vector<TracedLayer> vectorizeToColour(const pf::Image& image, int precision,
                                                       int quantizationMethod,
                                                       int pixelCoverage) = 0;

    // Red, green and blue all above 0.99: a traced colour that becomes no shape.
    static bool countsAsWhite(const pf::Color& colour);

    // The installed tracer (not owned), or nullptr.
    static ImageTracer* sharedTracer();
    static void setSharedTracer(ImageTracer* tracer);
};

} // namespace pw
