// KeptShadow: the blurred shadow of a transparency layer, kept by whoever draws the layer from
// one screen drawing to the next.
#pragma once

#include "platform/graphics/CairoHandle.h"

#include <cstddef>

namespace pf {

class GraphicsContext;

// Blurring is nearly all of a shadowed layer's cost: the mask is made again only when the layer's
// pixels (their size and a 64-bit hash of their bytes) or the blur differ, so that a drawing
// that moves one element does not blur again the shadows of those that stayed. A copy keeps
// nothing: a copied element makes its own.
class KeptShadow {
public:
    KeptShadow() = default;
    KeptShadow(const KeptShadow&) {}
    KeptShadow& operator=(const KeptShadow&) {
        _mask.reset();
        return *this;
    }

    // How many masks were made (not reused), for tests.
    int masksMade() const { return _masksMade; }

private:
    friend class GraphicsContext;
    int _width = 0;
    int _height = 0;
    size_t _pixelsHash = 0;
    double _sigma = 0.0;
    CairoSurfaceHandle _mask; // A8, the layer's size with the blur's margin all round
    int _masksMade = 0;
};

} // namespace pf
