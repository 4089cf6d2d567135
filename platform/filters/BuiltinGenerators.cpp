// Built-in generators: linear, radial and Gaussian gradients and the checkerboard.
#include "platform/filters/BuiltinFilters.h"

#include "platform/graphics/ColorEncoding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf {

namespace {

using namespace FilterInputs;
namespace Category = FilterCategory;
namespace Type = FilterAttributeType;
using Pixel = FilterPixel;

// Colours blend in the linear working space, premultiplied.
Pixel mix(const Pixel& from, const Pixel& to, float t) {
    // With t = 0 the result is from, with t = 1 it is to. Callers keep t within 0..1, which keeps
    // the result between the two colours and a valid premultiplied pixel.
    const float s = 1.0f - t;
    return {from.r * s + to.r * t, from.g * s + to.g * t, from.b * s + to.b * t,
            from.a * s + to.a * t};
}

// inputColor0 at inputPoint0, inputColor1 at inputPoint1, constant beyond both ends. When the
// points coincide the whole plane takes inputColor0.
FilterImage linearGradient(const ComputedFilter& f) {
    const FilterVector p0 = f.vectorInput("inputPoint0", 2);
    const FilterVector p1 = f.vectorInput("inputPoint1", 2);
    const Pixel c0 = fromColor(f.colorInput("inputColor0"));
    const Pixel c1 = fromColor(f.colorInput("inputColor1"));
    const double dx = p1[0] - p0[0];
    const double dy = p1[1] - p0[1];
    const double length2 = dx * dx + dy * dy;
    // Coinciding points would make the division below 0 / 0. The second test catches points so far
    // apart that the squared distance overflows to infinity; they too give a plain inputColor0.
    if (!(length2 > 0.0) || !std::isfinite(length2))
        return FilterImage::constant(c0);
    return FilterImage::generated([=](double x, double y) {
        // Projects the point onto the line from p0 to p1 as a fraction of its length, so the
        // colour is constant across the line. From (0, 0) to (200, 200), the point (100, 100)
        // gives 40000 / 80000 = 0.5, and so does (200, 0).
        const double t = ((x - p0[0]) * dx + (y - p0[1]) * dy) / length2;
        return mix(c0, c1, static_cast<float>(std::clamp(t, 0.0, 1.0)));
    });
}

// inputColor0 within inputRadius0 of the centre, inputColor1 from inputRadius1 on. Equal radii
// give a hard edge there (radius 0 and 0: the whole plane in inputColor1 but the centre).
FilterImage radialGradient(const ComputedFilter& f) {
    const FilterVector c = f.vectorInput("inputCenter", 2);
    // Negative radii count as 0. Neither radius has to be the larger one.
    const double r0 = std::max(0.0, f.numberInput("inputRadius0"));
    const double r1 = std::max(0.0, f.numberInput("inputRadius1"));
    const Pixel c0 = fromColor(f.colorInput("inputColor0"));
    const Pixel c1 = fromColor(f.colorInput("inputColor1"));
    return FilterImage::generated(
        [=](double x, double y) {
            const double d = std::hypot(x - c[0], y - c[1]);
            // Handled apart because the fraction below would divide by zero. The comparison is
            // strict, so a point exactly on the edge takes inputColor1.
            if (r0 == r1)
                return d < r0 ? c0 : c1;
            // With radii 5 and 100, a distance of 52.5 gives an even mix. If inputRadius0 is the
            // larger, numerator and denominator both change sign: inputColor1 then fills the inner
            // circle and inputColor0 lies outside the outer one.
            return mix(c0, c1, static_cast<float>(std::clamp((d - r0) / (r1 - r0), 0.0, 1.0)));
        },
        24);
}

// inputColor0 at the centre fading to inputColor1 along a Gaussian whose standard deviation is
// a third of inputRadius, so the fade is complete (to 1 %) at the radius.
FilterImage gaussianGradient(const ComputedFilter& f) {
    const FilterVector c = f.vectorInput("inputCenter", 2);
    const double radius = std::max(0.0, f.numberInput("inputRadius"));
    const Pixel c0 = fromColor(f.colorInput("inputColor0"));
    const Pixel c1 = fromColor(f.colorInput("inputColor1"));
    return FilterImage::generated(
        [=](double x, double y) {
            // The squared distance is enough for the Gaussian, so no square root is taken.
            const double d2 = (x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1]);
            // The factor 4.5 follows from the standard deviation of radius / 3: d2 / (2 * (radius
            // / 3)^2) is 4.5 * d2 / radius^2. The weight is 1 at the centre, about 0.32 at half
            // the radius and about 0.011 at the radius. A radius of 0 leaves just the exact centre
            // at weight 1, avoiding the division.
            const double weight =
                radius > 0.0 ? std::exp(-4.5 * d2 / (radius * radius)) : (d2 == 0.0 ? 1.0 : 0.0);
            // The colours are passed in reverse, since the weight is the share of inputColor0.
            return mix(c1, c0, static_cast<float>(weight));
        },
        40);
}

// Squares of inputWidth with a corner at the centre; inputSharpness 1 gives hard edges, lower
// values blend the colours over a band around each edge.
FilterImage checkerboard(const ComputedFilter& f) {
    const FilterVector c = f.vectorInput("inputCenter", 2);
    const double width = f.numberInput("inputWidth");
    const double sharpness = std::clamp(f.numberInput("inputSharpness"), 0.0, 1.0);
    const Pixel c0 = fromColor(f.colorInput("inputColor0"));
    const Pixel c1 = fromColor(f.colorInput("inputColor1"));
    // Squares without a size cannot be told apart, so the plane takes the even mix of both
    // colours. This also keeps the divisions by width valid.
    if (!(width > 0.0))
        return FilterImage::constant(mix(c0, c1, 0.5f));
    // Turns sharpness into the sine value at which a colour is fully reached: 0 for sharpness 1,
    // which selects the hard-edged branch, and 1 for sharpness 0, where the colours follow the
    // bare sine.
    const double band = std::sin(std::numbers::pi * 0.5 * (1.0 - sharpness));
    return FilterImage::generated(
        [=](double x, double y) {
            const double u = (x - c[0]) / width;
            const double v = (y - c[1]) / width;
            if (band <= 0.0) {
                // The parity of column plus row picks the colour. floor, not a plain cast, keeps
                // the pattern regular left of and below the centre: u = -0.5, v = 0.5 gives -1 +
                // 0, which is odd, so inputColor1, while a cast would give 0 for both.
                const bool odd = (static_cast<long long>(std::floor(u)) +
                                  static_cast<long long>(std::floor(v))) &
                                 1;
                return odd ? c1 : c0;
            }
            // The sine is zero on each edge and changes sign from one square to the next. At
            // sharpness 0.5 the band is about 0.707, so the clamp is reached a quarter of a square
            // from the edge.
            const double su = std::clamp(std::sin(std::numbers::pi * u) / band, -1.0, 1.0);
            const double sv = std::clamp(std::sin(std::numbers::pi * v) / band, -1.0, 1.0);
            // The product is positive where column and row have the same parity, matching the
            // hard-edged branch: 1 gives inputColor0, -1 gives inputColor1 and any edge gives the
            // even mix.
            return mix(c0, c1, static_cast<float>(0.5 - 0.5 * su * sv));
        },
        40);
}

} // namespace

// These filters list no image input: their colour depends on the position alone. Three of them go
// from white to black by default, while the Gaussian gradient fades to clear.
std::vector<BuiltinFilter> builtinGenerators() {
    const QStringList gradient = {Category::Gradient, Category::Video, Category::StillImage,
                                  Category::BuiltIn};
    const Color white = Color::white();
    const Color black = Color::black();
    return {
        makeBuiltin(
            {"CILinearGradient",
             "Linear Gradient",
             gradient,
             {vector("inputPoint0", Type::Position, "Point 0", {0, 0}),
              vector("inputPoint1", Type::Position, "Point 1", {200, 200}),
              color("inputColor0", "Color 0", white), color("inputColor1", "Color 1", black)}},
            linearGradient),
        makeBuiltin(
            {"CIRadialGradient",
             "Radial Gradient",
             gradient,
             {vector("inputCenter", Type::Position, "Center", {150, 150}),
              number("inputRadius0", Type::Distance, "Radius 0", 5, {}, 0, {}, 0, 800),
              number("inputRadius1", Type::Distance, "Radius 1", 100, {}, 0, {}, 0, 800),
              color("inputColor0", "Color 0", white), color("inputColor1", "Color 1", black)}},
            radialGradient),
        makeBuiltin({"CIGaussianGradient",
                     "Gaussian Gradient",
                     gradient,
                     {vector("inputCenter", Type::Position, "Center", {150, 150}),
                      color("inputColor0", "Color 0", white),
                      color("inputColor1", "Color 1", Color::clear()),
                      number("inputRadius", Type::Distance, "Radius", 300, {}, 0, {}, 0, 800)}},
                    gaussianGradient),
        makeBuiltin(
            {"CICheckerboardGenerator",
             "Checkerboard",
             {Category::Generator, Category::Video, Category::StillImage, Category::BuiltIn},
             {vector("inputCenter", Type::Position, "Center", {150, 150}),
              color("inputColor0", "Color 0", white), color("inputColor1", "Color 1", black),
              number("inputWidth", Type::Distance, "Width", 80, {}, 0, {}, 0, 800),
              number("inputSharpness", Type::Scalar, "Sharpness", 1, {}, 0, 1, 0, 1)}},
            checkerboard),
    };
}

} // namespace pf
