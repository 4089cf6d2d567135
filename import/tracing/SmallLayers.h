// SmallLayers: layers under the kept coverage gathered with their neighbours in colour.
#pragma once

#include "platform/graphics/Color.h"

#include <cstdint>
#include <vector>

namespace pw {

// Colours nearer than this (RGB distance, channels 0..1) are one colour under a scanner's noise.
inline constexpr float GatheredColourDistance = 0.25f;

// Where the layers of a trace go once those under `threshold` pixels are gathered: a noisy
// scan spreads its dark letters over many palette colours, each too small alone, that together
// cover much of the page. Layers at or above the threshold stay as they are. Layers under it
// are joined, the nearest two means first, while their means are within GatheredColourDistance;
// a group that then reaches the threshold is kept as one layer, the others are left out, but
// for the largest whose colour is near no kept layer's: a sparse page of text has its letters
// under the threshold beside one paper colour, and the trace must still show them.
struct GatheredLayers {
    // For each layer: the layer its pixels go to (itself when kept as it is, the largest of its
    // group when gathered), or -1 when they go nowhere.
    std::vector<int> target;
    // For each layer that is a target: its colour, the pixel-weighted mean of its group's.
    std::vector<pf::Color> colour;
    // For each layer that is a target: its group's pixels.
    std::vector<int64_t> count;
    // For each layer: whether it is traced (a target that is kept).
    std::vector<bool> kept;
};

GatheredLayers gatherSmallLayers(const std::vector<int64_t>& counts,
                                 const std::vector<pf::Color>& colours, double threshold);

} // namespace pw
