// Tracing an image into layers of vector outlines: by grey level or by quantised colour.
#pragma once

#include "import/tracing/KVImageVectRep.h"
#include "import/tracing/SampleBitmap.h"

#include "platform/graphics/Size.h"

#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QImage;

namespace pf {
class Image;
}

namespace pw {

// Whether a layer of the colour will be traced; empty for every layer.
using TracedColour = std::function<bool(const pf::Color&)>;

// The blank margin, in pixels, round an image in the bitmaps that tracing reads.
inline constexpr int TracingBorder = 2;

// Images of more pixels than this are scaled down before they are traced.
inline constexpr int64_t MaxTracedPixels = 16'000'000;

// The pixel size an image of wide x high pixels is traced at: its own, or when that exceeds
// MaxTracedPixels, the largest of the same aspect (each side at least 1) that does not.
QSize tracedPixelSize(int wide, int high);

// The largest resolution, at most `upTo` pixels per inch, at which an image of `size` points
// has no more than MaxTracedPixels pixels (whole pixels, sides rounded up). `upTo` for an
// empty or non-finite size.
double largestTracingResolution(pf::Size size, double upTo);

} // namespace pw

// Both traces read the image's own pixels (an image over MaxTracedPixels first scaled down)
// through a bitmap with a 2-pixel border, and return the layers in index order, each layer's
// outlines mapped to the image's coordinates: points from its bottom-left corner, y up, the
// border taken off. The caller owns the layers and traces them with vectorPath().

// One layer per grey level: a level-n trace puts sample p (black 0 .. white 255, the image
// composited over white) into layer (n * p) >> 8. Layers that receive no pixel are left out.
// Nothing for levels outside 2..256.
std::optional<std::vector<KVImageVectRep>> vectorizeToGrayscale(const pf::Image& image, int levels);

// One layer per palette colour of a quantiser with at most 2^precision colours and as many
// colour bits: quantizationMethod 3 is the octree, any other the uniform palette. Transparent
// pixels reach no layer. A layer covering fewer than pixelCoverage percent of the bordered
// bitmap's pixels is left out (with 0 every layer stays; one without pixels has no bitmap and
// no path). Nothing for precision outside 3..8.
std::optional<std::vector<KVImageVectRep>> vectorizeToColourWithPrecision(const pf::Image& image,
                                                                          int precision,
                                                                          int quantizationMethod,
                                                                          int pixelCoverage);
// The same trace of an image in any of QImage's formats at `resolution` pixels per inch: one of
// two colours at 1 bit a pixel is read as it is (see FewColourLayers.h), without its copy at 4
// bytes a pixel; other formats are read a row at a time, never copied whole (see BorderedRows). A
// layer whose colour `traced` refuses gets no bitmap, as one without pixels: a caller that will
// not trace it spares filling it.
std::optional<std::vector<KVImageVectRep>>
vectorizeToColourWithPrecision(const QImage& image, double resolution, int precision,
                               int quantizationMethod, int pixelCoverage,
                               const pw::TracedColour& traced = {});
// The same layers, always through the quantiser: the colour trace above finds those of an image
// of few distinct pixels without one (see FewColourLayers.h).
std::optional<std::vector<KVImageVectRep>>
quantisedColourLayers(const pf::Image& image, int precision, int quantizationMethod,
                      int pixelCoverage, const pw::TracedColour& traced = {});
// The same of an image in any of QImage's formats, `size` points large.
std::optional<std::vector<KVImageVectRep>>
quantisedColourLayers(const QImage& image, pf::Size size, int precision, int quantizationMethod,
                      int pixelCoverage, const pw::TracedColour& traced = {});

// The image on a grey bitmap 4 pixels wider and higher, white all round, at (2, 2) from the
// bottom left: composited over white and taken to one grey sample.
pw::SampleBitmap eightBitImageRep(const pf::Image& image);
// The same on an RGBA bitmap, transparent all round, samples not premultiplied.
pw::SampleBitmap twentyFourBitImageRep(const pf::Image& image);
