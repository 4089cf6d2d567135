// Private to the platform layer: a cairo pattern whose pixels are made when cairo first reads
// them, for vector targets that would otherwise hold every drawn picture until the page is
// written.
#pragma once

#include "platform/graphics/CairoHandle.h"
#include "platform/graphics/Image.h"

#include <functional>

namespace pf {

// A raster-source pattern of `width` x `height` pixels (rows top down, like an image surface's).
// A PDF surface reads its pixels three times while writing a page (to analyse it, to place the
// picture and to write it): `make` runs at the first read, on the thread that writes the page,
// and its pixels are kept between reads: as made while the pixels kept so by every pattern stay
// within a small bound, deflated beyond it, so that a page of large pictures holds about one
// picture's pixels at a time. An image `make` gives that is null or of another size reads as transparent pixels.
// The pixels are let go when `target`, the surface the pattern is drawn on, is destroyed.
// Null when cairo cannot make the pattern.
CairoPatternHandle deferredImagePattern(cairo_surface_t* target, int width, int height,
                                        std::function<Image()> make);

} // namespace pf
