// Gradient pictures: the shading painted by the graphics library over a shape's bounds.
#include "import/conversion/GradientPicture.h"

#include "platform/graphics/BitmapSurface.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// The least a unit of the shading's space is stretched to in page space.
double leastStretch(const pf::AffineTransform& m) {
    const double squares = m.m11 * m.m11 + m.m12 * m.m12 + m.m21 * m.m21 + m.m22 * m.m22;
    const double determinant = m.determinant();
    const double root = std::sqrt(std::max(0.0, squares * squares - 4 * determinant * determinant));
    return std::sqrt(std::max(0.0, (squares - root) / 2));
}

// The shortest step of location between two stops; 0 where a stop changes colour at once.
double shortestStep(const std::vector<pf::GradientStop>& stops) {
    double shortest = 1.0;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const double step = stops[i].location - stops[i - 1].location;
        if (step > 0)
            shortest = std::min(shortest, step);
        else if (stops[i].color != stops[i - 1].color)
            return 0;
    }
    return shortest;
}

// The least distance in the shading's space between the line or circle of location 0 and that
// of location 1; 0 where circles are not nested.
double shadingLength(const PdfGradient& gradient) {
    const double apart = std::hypot(gradient.end.x - gradient.start.x,
                                    gradient.end.y - gradient.start.y);
    if (!gradient.radial)
        return apart;
    return std::max(0.0, std::abs(gradient.endRadius - gradient.startRadius) - apart);
}

} // namespace

double gradientPixelsPerUnit(const PdfGradient& gradient) {
    if (!gradient.extendStart || !gradient.extendEnd)
        return FinestGradientPixelsPerUnit;
    const double blend =
        shortestStep(gradient.stops) * shadingLength(gradient) * leastStretch(gradient.matrix);
    if (!(blend > 0) || !std::isfinite(blend))
        return FinestGradientPixelsPerUnit;
    return std::clamp(GradientPixelsPerBlend / blend, CoarsestGradientPixelsPerUnit,
                      FinestGradientPixelsPerUnit);
}

double finestGradientPixels(const PdfGradient& gradient, const std::array<double, 4>& bounds) {
    const double area = (bounds[2] - bounds[0]) * (bounds[3] - bounds[1]);
    if (!(area > 0) || !std::isfinite(area))
        return 0;
    const double perUnit = gradientPixelsPerUnit(gradient);
    return std::min(MaxGradientPixels, area * perUnit * perUnit);
}

std::optional<pf::Image> gradientPicture(const PdfGradient& gradient,
                                         const std::array<double, 4>& bounds, float alpha,
                                         double maxPixels) {
    const double width = bounds[2] - bounds[0];
    const double height = bounds[3] - bounds[1];
    if (!(width > 0 && height > 0) || !std::isfinite(width * height))
        return std::nullopt;
    const double perUnit =
        std::min(gradientPixelsPerUnit(gradient),
                 std::sqrt(std::clamp(maxPixels, 1.0, MaxGradientPixels) / (width * height)));
    const int wide = std::max(1, int(std::ceil(width * perUnit)));
    const int high = std::max(1, int(std::ceil(height * perUnit)));
    pf::BitmapSurface surface(wide, high, 72.0);
    if (!surface.isValid())
        return std::nullopt;
    pf::GraphicsContext& context = surface.context();
    context.concatCTM(pf::AffineTransform::scaling(wide / width, high / height));
    context.concatCTM(pf::AffineTransform::translation(-bounds[0], -bounds[1]));
    gradient.draw(context, alpha);
    return surface.image();
}

} // namespace pw
