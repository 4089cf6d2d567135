// PdfGradient: an axial or radial shading with its colour stops, circles, extends and matrix.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GradientStop.h"

#include <optional>
#include <vector>

namespace pf {
class GraphicsContext;
}

namespace pw {

// The two-colour gradient of the model: axial from `startColor` at `start` to `endColor` at
// `end`, or radial from `startColor` at the centre `start` to `endColor` on the circle of
// `endRadius` around it; both extend beyond their ends.
struct TwoColourGradient {
    bool radial = false;
    pf::PointD start;
    pf::PointD end;
    double endRadius = 0.0;
    pf::Color startColor;
    pf::Color endColor;
};

// In the shading's own space: axial along the line from `start` to `end`, radial between the
// circle (`start`, `startRadius`) and the circle (`end`, `endRadius`); the stops run from the
// first end (location 0) to the second (location 1). `matrix` maps that space into the page
// space of the store that recorded it.
struct PdfGradient {
    bool radial = false;
    pf::PointD start;
    pf::PointD end;
    double startRadius = 0.0;
    double endRadius = 0.0;
    bool extendStart = true;
    bool extendEnd = true;
    // At least two, in ascending locations from 0 to 1.
    std::vector<pf::GradientStop> stops;
    pf::AffineTransform matrix;

    pf::Color startColor() const { return stops.front().color; }
    pf::Color endColor() const { return stops.back().color; }

    // The gradient mapped by `transform` after its own matrix.
    PdfGradient transformed(const pf::AffineTransform& transform) const;

    // The same gradient as the model's two colours, in the space the matrix maps into; nothing
    // when they cannot show it: stops between the ends off the straight blend, an end not
    // extended, circles that are not one centre from radius 0, or a radial one stretched or
    // skewed by the matrix.
    std::optional<TwoColourGradient> twoColourGradient() const;

    // The colour at `location` (0 to 1) along the stops, blended between its neighbours.
    pf::Color colorAt(double location) const;

    // This gradient with every colour's alpha multiplied by the luminosity of `mask` at the same
    // place, stops at the locations of both; nothing unless the two run alike in page space
    // (kind, circles, points and matrix) and the mask extends at both ends.
    std::optional<PdfGradient> fadedBy(const PdfGradient& mask) const;

    // Paints the gradient over the context's clip, in the space the matrix maps into, with
    // every colour's alpha multiplied by `alpha`.
    void draw(pf::GraphicsContext& context, float alpha = 1.0f) const;

    friend bool operator==(const PdfGradient&, const PdfGradient&) = default;
};

} // namespace pw
