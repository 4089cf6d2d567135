// PdfPageGeometry: how a page's user space lies on the page as viewers show it.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Size.h"

#include <array>

namespace pw {

// The media box, turned clockwise by "Rotate" (a multiple of 90 degrees, inherited through the
// page tree) and scaled by "UserUnit" (points per unit), as viewers show the page.
struct PdfPageGeometry {
    // The largest and smallest user unit taken; others are clamped into this range.
    static constexpr double MinUserUnit = 1.0 / 64.0;
    static constexpr double MaxUserUnit = 64.0;

    std::array<double, 4> mediaBox{0, 0, 0, 0}; // minX, minY, maxX, maxY
    int rotation = 0;                            // 0, 90, 180 or 270, clockwise
    double userUnit = 1.0;

    // A rotation value normalised: multiples of 90 into 0..270, anything else 0.
    static int normalizedRotation(long long degrees);
    static double clampedUserUnit(double unit);

    // The page's size as shown: turned by a quarter, width and height swap.
    pf::Size displayedSize() const;
    // From user space onto the shown page (origin at its bottom-left corner, y up).
    pf::AffineTransform userToPage() const;
};

} // namespace pw
