// Gradients of imported pages: carried from one space into another, reduced to the model's two
// colours where nothing is lost, and painted.
#include "import/pdf/PdfGradient.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// How far, in colour and relative geometry, the model's gradient may stray from the shading.
constexpr double ColourTolerance = 0.5 / 255.0;
// A relative measure, multiplied by the size of what is compared: at size 500 it allows 0.05.
constexpr double ShapeTolerance = 1e-4;

// Compares each stop with the straight blend of the first and last colours at its location. From
// black to white, a stop at 0.5 passes with grey 0.5 but fails with 0.6, which is 0.1 off where
// about 0.002 is allowed. The list must not be empty.
bool onStraightBlend(const std::vector<pf::GradientStop>& stops) {
    const pf::Color& a = stops.front().color;
    const pf::Color& b = stops.back().color;
    const auto near = [](double f, float from, float actual, float to) {
        return std::fabs(from + f * (to - from) - actual) <= ColourTolerance;
    };
    for (const pf::GradientStop& stop : stops) {
        const double f = stop.location;
        if (!near(f, a.red, stop.color.red, b.red) ||
            !near(f, a.green, stop.color.green, b.green) ||
            !near(f, a.blue, stop.color.blue, b.blue) ||
            !near(f, a.alpha, stop.color.alpha, b.alpha))
            return false;
    }
    // Stops that begin later than 0 or end before 1 leave a stretch of constant colour, which two
    // colours at the ends cannot show.
    return stops.front().location == 0.0 && stops.back().location == 1.0;
}

// A rotation with one scale, mirrored or not: circles stay circles.
bool keepsCircles(const pf::AffineTransform& m) {
    // For a rotation scaled by s the determinant is s squared, or its negative when mirrored, so
    // this gives s. A stretch with m11 = 2 and m22 = 1 gives about 1.41, and fails both tests
    // because 2 - 1 and 2 + 1 are far above the tolerance.
    const double scale = std::sqrt(std::fabs(m.determinant()));
    const double tolerance = ShapeTolerance * scale;
    const bool turned = std::fabs(m.m11 - m.m22) <= tolerance && std::fabs(m.m12 + m.m21) <= tolerance;
    const bool mirrored = std::fabs(m.m11 + m.m22) <= tolerance && std::fabs(m.m12 - m.m21) <= tolerance;
    return scale > 0 && (turned || mirrored);
}

// The axial gradient in the matrix's space: t = 0 at the mapped start, and the end where t = 1
// along t's steepest ascent, since an affine map keeps t's level lines straight and parallel.
std::optional<TwoColourGradient> axialInPageSpace(const PdfGradient& gradient) {
    const pf::AffineTransform& m = gradient.matrix;
    const double det = m.determinant();
    const double dx = gradient.end.x - gradient.start.x;
    const double dy = gradient.end.y - gradient.start.y;
    const double length2 = dx * dx + dy * dy;
    // An axis of no length has no direction, and a matrix with determinant 0 has no inverse to
    // carry t through.
    if (!(det != 0.0) || !(length2 > 0.0) || !std::isfinite(det))
        return std::nullopt;
    // The gradient of t over the page: the inverse transpose of the linear part applied to the
    // axis, divided by its squared length.
    const double gx = (m.m22 * dx - m.m12 * dy) / det / length2;
    const double gy = (-m.m21 * dx + m.m11 * dy) / det / length2;
    const double g2 = gx * gx + gy * gy;
    if (!(g2 > 0.0) || !std::isfinite(g2))
        return std::nullopt;
    TwoColourGradient made;
    made.start = m.transformPoint(gradient.start);
    // A step of g / |g|² raises t by exactly 1. With the axis from (0, 0) to (1, 0) and the skew
    // x' = x + y, y' = y, g is (1, -1) and the end becomes (0.5, -0.5). The mapped end (1, 0) also
    // has t = 1, but it does not lie square to the level lines.
    made.end = {made.start.x + gx / g2, made.start.y + gy / g2};
    return made;
}

std::optional<TwoColourGradient> radialInPageSpace(const PdfGradient& gradient) {
    // The floor of 1e-12 keeps the size above zero when the radius and both centre offsets are
    // zero.
    const double size = std::max({gradient.endRadius, std::fabs(gradient.start.x - gradient.end.x),
                                  std::fabs(gradient.start.y - gradient.end.y), 1e-12});
    const bool concentric = std::fabs(gradient.start.x - gradient.end.x) <= ShapeTolerance * size &&
                            std::fabs(gradient.start.y - gradient.end.y) <= ShapeTolerance * size;
    // With an end radius of 100 and centres close together, the centres may differ by 0.01 on each
    // axis and the start radius may reach 0.01; beyond that the model's single centre would not
    // match.
    if (!concentric || gradient.startRadius > ShapeTolerance * size ||
        !keepsCircles(gradient.matrix))
        return std::nullopt;
    TwoColourGradient made;
    made.radial = true;
    made.start = gradient.matrix.transformPoint(gradient.start);
    // One factor serves for the radius because keepsCircles() has ruled out unequal scaling.
    made.endRadius = gradient.endRadius * std::sqrt(std::fabs(gradient.matrix.determinant()));
    made.end = {made.start.x + made.endRadius, made.start.y};
    return made;
}

// The two gradients paint the same level lines in page space: t is given by the linear part of
// the matrix and the mapped points, so those are compared.
bool runAlike(const PdfGradient& a, const PdfGradient& b) {
    const pf::PointD a0 = a.matrix.transformPoint(a.start), a1 = a.matrix.transformPoint(a.end);
    const pf::PointD b0 = b.matrix.transformPoint(b.start), b1 = b.matrix.transformPoint(b.end);
    // The added 1.0 keeps the tolerance above zero even when both points coincide and the radii
    // are 0.
    const double size = std::hypot(a1.x - a0.x, a1.y - a0.y) + a.startRadius + a.endRadius + 1.0;
    const double tolerance = ShapeTolerance * size;
    const auto near = [tolerance](double x, double y) { return std::fabs(x - y) <= tolerance; };
    // Matrix entries and radii can be tiny or large, so each pair is measured against its own
    // size; the floor of 1e-9 lets two zeros, or a zero and rounding noise, count as equal.
    const auto nearRelative = [](double x, double y) {
        return std::fabs(x - y) <= ShapeTolerance * std::max({std::fabs(x), std::fabs(y), 1e-9});
    };
    const pf::AffineTransform& m = a.matrix;
    const pf::AffineTransform& n = b.matrix;
    // The matrices' translations are compared only through the mapped points.
    return a.radial == b.radial && near(a0.x, b0.x) && near(a0.y, b0.y) && near(a1.x, b1.x) &&
           near(a1.y, b1.y) && nearRelative(a.startRadius, b.startRadius) &&
           nearRelative(a.endRadius, b.endRadius) && nearRelative(m.m11, n.m11) &&
           nearRelative(m.m12, n.m12) && nearRelative(m.m21, n.m21) && nearRelative(m.m22, n.m22);
}

float luminosity(const pf::Color& c) {
    return std::clamp(0.30f * c.red + 0.59f * c.green + 0.11f * c.blue, 0.0f, 1.0f);
}

} // namespace

pf::Color PdfGradient::colorAt(double location) const {
    if (stops.empty())
        return {};
    // Written as a negation so that a NaN location also ends here, with the first colour.
    if (!(location > stops.front().location))
        return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        const pf::GradientStop& before = stops[i - 1];
        const pf::GradientStop& after = stops[i];
        // The first stop at or after the location closes the interval. Where two stops share a
        // location, that exact location takes the colour of the earlier one, and anything beyond
        // it blends from the later one.
        if (location > after.location)
            continue;
        const double span = after.location - before.location;
        // Between stops at 0.2 and 0.6, location 0.3 gives f = 0.25.
        const float f = span > 0.0 ? float((location - before.location) / span) : 1.0f;
        const auto mix = [f](float x, float y) { return x + f * (y - x); };
        return pf::Color(mix(before.color.red, after.color.red),
                         mix(before.color.green, after.color.green),
                         mix(before.color.blue, after.color.blue),
                         mix(before.color.alpha, after.color.alpha));
    }
    return stops.back().color;
}

std::optional<PdfGradient> PdfGradient::fadedBy(const PdfGradient& mask) const {
    // A mask that is not extended has no colour past its ends, while colorAt() would go on
    // returning its end colour there.
    if (stops.empty() || mask.stops.empty() || !mask.extendStart || !mask.extendEnd ||
        !runAlike(*this, mask))
        return std::nullopt;
    std::vector<double> locations;
    for (const std::vector<pf::GradientStop>* list : {&stops, &mask.stops})
        for (const pf::GradientStop& stop : *list)
            locations.push_back(stop.location);
    // Stops at 0 and 1 with mask stops at 0, 0.5 and 1 give 0, 0.5 and 1, so a bend in either list
    // keeps its own stop.
    std::sort(locations.begin(), locations.end());
    locations.erase(std::unique(locations.begin(), locations.end()), locations.end());
    PdfGradient faded = *this;
    faded.stops.clear();
    for (const double location : locations) {
        pf::Color color = colorAt(location);
        // An alpha of 0.8 under a mid-grey mask of 0.5 becomes 0.4; the mask's own alpha plays no
        // part.
        color.alpha *= luminosity(mask.colorAt(location));
        faded.stops.push_back({location, color});
    }
    return faded;
}

// Points, radii and stops stay in the shading's space, so a skew needs no special care here: it
// lives in the matrix alone.
PdfGradient PdfGradient::transformed(const pf::AffineTransform& transform) const {
    PdfGradient mapped = *this;
    mapped.matrix.append(transform);
    return mapped;
}

std::optional<TwoColourGradient> PdfGradient::twoColourGradient() const {
    // The count is tested first because onStraightBlend() reads the first and last stops.
    if (stops.size() < 2 || !extendStart || !extendEnd || !onStraightBlend(stops))
        return std::nullopt;
    std::optional<TwoColourGradient> made =
        radial ? radialInPageSpace(*this) : axialInPageSpace(*this);
    if (!made)
        return std::nullopt;
    made->startColor = startColor();
    made->endColor = endColor();
    return made;
}

void PdfGradient::draw(pf::GraphicsContext& context, float alpha) const {
    if (stops.empty() || !matrix.isInvertible())
        return;
    std::vector<pf::GradientStop> faded = stops;
    for (pf::GradientStop& stop : faded)
        stop.color.alpha *= alpha;
    context.saveGState();
    // The points and radii are given in the shading's space, so the matrix joins the context's;
    // the saved state then gives the caller its own matrix back.
    context.concatCTM(matrix);
    if (radial)
        context.drawRadialGradient(faded, start, startRadius, end, endRadius, extendStart,
                                   extendEnd);
    else
        context.drawLinearGradient(faded, start, end, extendStart, extendEnd);
    context.restoreGState();
}

} // namespace pw
