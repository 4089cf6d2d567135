// Gaussian blur of float rasters: exact kernels for small radii, three box passes for large.
#pragma once

#include "platform/filters/FilterRaster.h"

namespace pf {

// Pixels the blur reaches beyond a pixel in each direction for standard deviation `sigma`.
int gaussianBlurMargin(double sigma);

// Blurs `in` with standard deviation `sigma` (pixels) into `out`, writing every pixel of `out`
// and using `in` as scratch space (its pixels are lost). `in` must cover `out`'s region grown by
// gaussianBlurMargin(sigma); pixels beyond `in` count as transparent. Below sigma 2 the
// kernel is sampled exactly (radius 3 sigma); from 2 up three box passes approximate it (Kovesi,
// "Fast almost-Gaussian filtering", 2010), whose cost does not grow with the radius.
void gaussianBlur(FilterRaster& in, FilterRaster& out, double sigma);

} // namespace pf
