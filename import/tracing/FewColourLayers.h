// FewColourLayers: the colour trace's layers of an image of few colours, found without a quantiser.
#pragma once

#include "import/tracing/ImageTracing.h"
#include "import/tracing/KVImageVectRep.h"

#include <optional>
#include <vector>

class QImage;

namespace pw {

// The octree's smallest maximum of colours: an image whose pixels, its transparent border
// included, take no more distinct values than this never makes the tree merge a node, so each
// leaf holds the pixels that share their top colour bits, exactly.
inline constexpr int MaxFewColours = 16;

// Whether fewColourLayers reads the image's own pixels: premultiplied ARGB32, 1 bit a pixel
// with a table of two colours (a 1-bit file read as it is, 32 times smaller than its copy in
// ARGB32), or none at all.
bool readsInPlace(const QImage& image);

// The layers the octree colour trace makes of `image` (at the size it is traced at) with
// `colourBits` bits and `pixelCoverage`: the same colours, indexes and pixels, read straight
// from the image into each layer's bitmap, as they would be from its premultiplied ARGB32
// copy. Nothing when the image holds more than MaxFewColours distinct pixels, so that the caller
// quantises it, or when it is of a format not read in place. The layers have no outline
// transform yet. Costs two passes over the image, a run of equal pixels at a time (a two-colour
// scan or a drawing is mostly long runs), or for a 1-bit image a word of 64 pixels at a time.
// A layer whose colour `traced` refuses gets no bitmap (see ImageTracing.h).
std::optional<std::vector<KVImageVectRep>> fewColourLayers(const QImage& image, int colourBits,
                                                           int pixelCoverage,
                                                           const TracedColour& traced = {});

} // namespace pw
