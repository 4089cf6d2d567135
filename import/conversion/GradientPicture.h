// A gradient the model's two colours cannot hold, drawn as a picture for an image fill.
#pragma once

#include "import/pdf/PdfGradient.h"
#include "platform/graphics/Image.h"

#include <array>
#include <optional>

namespace pw {

// Pixels per unit of a gradient picture: fine enough that printing and zooming in show no
// steps, and no more pixels than `MaxGradientPixels` for a large shape.
constexpr double FinestGradientPixelsPerUnit = 4.0;
constexpr double MaxGradientPixels = 4'000'000.0;

// The pixels a picture over `bounds` takes at the finest resolution, at most MaxGradientPixels;
// 0 for empty or non-finite bounds.
double finestGradientPixels(const std::array<double, 4>& bounds);

// `gradient` (with its matrix into y-up page space) painted over `bounds` (left, bottom, right,
// top in that space) with its colours at `alpha`, in at most `maxPixels` pixels (at least one):
// the first row is the top. Nothing for empty or non-finite bounds.
std::optional<pf::Image> gradientPicture(const PdfGradient& gradient,
                                         const std::array<double, 4>& bounds, float alpha,
                                         double maxPixels = MaxGradientPixels);

} // namespace pw
