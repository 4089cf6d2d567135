// SvgIntrinsicSize: the size an SVG document gives itself, in points, as librsvg takes it.
#pragma once

#include "platform/graphics/AffineTransform.h"

#include <QString>

#include <array>
#include <optional>

namespace pw {

// A length in points: a number with an optional unit (px and pt 1, in 72, cm, mm, pc 12, em
// 12, ex 6: CSS pixels at 72 per inch, em against a 12-point font); nothing for a percentage,
// an unknown unit, or a length that is not positive.
std::optional<double> svgLengthInPoints(const QString& text);

// A "viewBox" of four numbers {x, y, width, height} with a positive width and height; nothing
// otherwise.
std::optional<std::array<double, 4>> svgViewBox(const QString& text);

// The root element's size: "width" and "height" in their units; one missing (or a percentage)
// follows the other through the viewBox's proportions; both missing give the viewBox's size;
// nothing without either.
struct SvgIntrinsicSize {
    double width = 0;
    double height = 0;
    // From the viewBox's user units onto the box (0, 0, width, height), the viewBox fitted
    // whole and centred (preserveAspectRatio's default); the identity without a viewBox.
    pf::AffineTransform userToPoints;

    static std::optional<SvgIntrinsicSize> of(const QString& width, const QString& height,
                                              const QString& viewBox);
};

} // namespace pw
