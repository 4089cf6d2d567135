// FewColourLayers: the colour trace's layers of an image of few colours, found without a quantiser.
#pragma once

#include "import/tracing/KVImageVectRep.h"

#include <optional>
#include <vector>

namespace pf {
class Image;
}

namespace pw {

// The octree's smallest maximum of colours: an image whose pixels, its transparent border
// included, take no more distinct values than this never makes the tree merge a node, so each
// leaf holds the pixels that share their top colour bits, exactly.
inline constexpr int MaxFewColours = 16;

// The layers the octree colour trace makes of `image` (at the size it is traced at) with
// `colourBits` bits and `pixelCoverage`: the same colours, indexes and pixels, read straight
// from the image into each layer's bitmap. Nothing when the image holds more than MaxFewColours
// distinct pixels, so that the caller quantises it. The layers have no outline transform yet.
// Costs two passes over the image, a run of equal pixels at a time: a two-colour scan or a
// 1-bit drawing is mostly long runs.
std::optional<std::vector<KVImageVectRep>> fewColourLayers(const pf::Image& image, int colourBits,
                                                           int pixelCoverage);

} // namespace pw
