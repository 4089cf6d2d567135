// PdfGradient: an axial or radial shading reduced to the two-colour gradients elements have.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"

namespace pw {

// From `startColor` at the start to `endColor` at the end: along the line between the two
// points (axial), or from the start point outwards to the circle of `endRadius` around it
// (radial). In the page space of the store that recorded it.
struct PdfGradient {
    bool radial = false;
    pf::PointD start;
    pf::PointD end;
    double endRadius = 0.0;
    pf::Color startColor;
    pf::Color endColor;

    // The gradient mapped by `transform`; a radius scales by its mean factor.
    PdfGradient transformed(const pf::AffineTransform& transform) const;

    friend bool operator==(const PdfGradient&, const PdfGradient&) = default;
};

} // namespace pw
