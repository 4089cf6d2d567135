// A gradient the model's two colours cannot hold, drawn as a picture for an image fill.
#pragma once

#include "import/pdf/PdfGradient.h"
#include "platform/graphics/Image.h"

#include <array>
#include <optional>

namespace pw {

// Pixels per unit of a gradient picture at most: fine enough that printing and zooming in show
// no steps where the gradient has an edge, and no more pixels than `MaxGradientPixels` for a
// large shape.
constexpr double FinestGradientPixelsPerUnit = 4.0;
constexpr double MaxGradientPixels = 4'000'000.0;
// Pixels per unit of a gradient picture at least: a PDF viewer may fade a picture's edge over
// half a pixel, which a shape whose outline runs along its box (a rectangle, a stroke's
// outline) shows; at this resolution the fade stays within half a unit.
constexpr double CoarsestGradientPixelsPerUnit = 1.0;
// Pixels across the shortest blend between two stops. A picture is drawn smoothed, its colours
// blended linearly between pixels, as the stops blend: it departs from the gradient only where
// a stop bends the blend or at a radial gradient's centre, by less than a sixtieth of the
// colours' difference.
constexpr double GradientPixelsPerBlend = 16.0;

// Pixels per unit that `gradient` (in page space) needs: GradientPixelsPerBlend across its
// shortest blend, from CoarsestGradientPixelsPerUnit to FinestGradientPixelsPerUnit; the
// finest for a gradient with an edge
// (a stop that changes colour at once, an end not extended, circles not nested).
double gradientPixelsPerUnit(const PdfGradient& gradient);

// The pixels a picture of `gradient` over `bounds` takes at the resolution it needs, at most
// MaxGradientPixels; 0 for empty or non-finite bounds.
double finestGradientPixels(const PdfGradient& gradient, const std::array<double, 4>& bounds);

// `gradient` (with its matrix into y-up page space) painted over `bounds` (left, bottom, right,
// top in that space) with its colours at `alpha`, at the resolution it needs and in at most
// `maxPixels` pixels (at least one): the first row is the top. Nothing for empty or non-finite
// bounds.
std::optional<pf::Image> gradientPicture(const PdfGradient& gradient,
                                         const std::array<double, 4>& bounds, float alpha,
                                         double maxPixels = MaxGradientPixels);

} // namespace pw
