// KVBezierPath: filling a path with a linear, radial or Gaussian two-colour gradient.
#include "geometry/KVBezierPath.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/GradientStop.h"
#include "platform/graphics/GraphicsContext.h"

#include <array>
#include <cmath>

namespace {

constexpr int kLinearGradient = 0;
constexpr int kRadialGradient = 1;

// The Gaussian fade weighs the start colour by exp(-4.5 (d / R)^2) at distance d from the
// centre: a standard deviation of R / 3, the same curve as the filter registry's Gaussian
// gradient. The stops reach 2 R, where the weight (1.5e-8) is nothing; 64 stops keep the
// piecewise-linear ramp within 1/500 of the curve (its second derivative is at most 9 / R^2).
constexpr int kGaussianStopCount = 64;
constexpr double kGaussianReach = 2.0;
constexpr double kGaussianFalloff = 4.5;

// a (1 - t) + b t, mixed premultiplied so that a transparent end does not darken the ramp, and
// returned unpremultiplied as gradient stops take it.
pf::Color mixed(const pf::Color& a, const pf::Color& b, double t) {
    const double alpha = a.alpha * (1.0 - t) + b.alpha * t;
    if (alpha <= 0.0)
        return pf::Color::clear();
    auto channel = [&](float ca, float cb) {
        return static_cast<float>((ca * a.alpha * (1.0 - t) + cb * b.alpha * t) / alpha);
    };
    return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue),
            static_cast<float>(alpha)};
}

std::array<pf::GradientStop, kGaussianStopCount> gaussianStops(const pf::Color& center,
                                                               const pf::Color& outside) {
    std::array<pf::GradientStop, kGaussianStopCount> stops;
    for (int i = 0; i < kGaussianStopCount; ++i) {
        const double location = static_cast<double>(i) / (kGaussianStopCount - 1);
        const double d = location * kGaussianReach; // in radii
        const double weight = std::exp(-kGaussianFalloff * d * d);
        stops[static_cast<size_t>(i)] = {location, mixed(outside, center, weight)};
    }
    return stops;
}

} // namespace

void KVBezierPath::fillGradient(pf::GraphicsContext& context, pf::Point from, pf::Point to,
                                const pf::Color& startColor, const pf::Color& endColor,
                                int type) const {
    context.saveGState();
    addClip(context);
    const pf::PointD center(from);
    const double radius =
        std::hypot(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y);
    if (from == to) {
        // A gradient without extent leaves only the colour found everywhere off its centre.
        context.setFillColor(endColor);
        fill(context);
    } else if (type == kLinearGradient) {
        const std::array<pf::GradientStop, 2> stops{{{0.0, endColor}, {1.0, startColor}}};
        context.drawLinearGradient(stops, from, to, true, true);
    } else if (type == kRadialGradient) {
        const std::array<pf::GradientStop, 2> stops{{{0.0, startColor}, {1.0, endColor}}};
        context.drawRadialGradient(stops, center, 0.0, center, radius, true, true);
    } else {
        const auto stops = gaussianStops(startColor, endColor);
        context.drawRadialGradient(stops, center, 0.0, center, radius * kGaussianReach, true, true);
    }
    context.restoreGState();
}
