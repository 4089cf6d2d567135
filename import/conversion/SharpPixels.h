// SharpPixels: an image enlarged by whole factors so that smoothing keeps its pixels square.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Image.h"

#include <optional>

namespace pw {

// Device pixels per point up to which a sharp picture shows its pixels as sharp squares: the
// drawing smooths only across the thin seam between two blocks, a quarter of a point at most.
constexpr double SharpPixelsPerPoint = 4.0;

// `image`, each pixel repeated into a block of whole pixels, for a picture PDF draws without
// smoothing where `unitSquareToPage` maps its unit square onto the page (in points): a pixel
// drawn larger than a point in a direction gets about SharpPixelsPerPoint pixels a point there.
// A single pixel too: a viewer smooths its edges away over the whole picture. At most
// `pixelBudget` pixels (the blocks shrunk evenly to fit); nothing where no pixel is drawn larger
// than a point, or when not even one repeat fits the budget.
std::optional<pf::Image> sharpPixelImage(const pf::Image& image,
                                         const pf::AffineTransform& unitSquareToPage,
                                         double pixelBudget);

} // namespace pw
