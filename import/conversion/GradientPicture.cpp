// Gradient pictures: the shading painted by the graphics library over a shape's bounds.
#include "import/conversion/GradientPicture.h"

#include "platform/graphics/BitmapSurface.h"

#include <algorithm>
#include <cmath>

namespace pw {

double finestGradientPixels(const std::array<double, 4>& bounds) {
    const double area = (bounds[2] - bounds[0]) * (bounds[3] - bounds[1]);
    if (!(area > 0) || !std::isfinite(area))
        return 0;
    return std::min(MaxGradientPixels,
                    area * FinestGradientPixelsPerUnit * FinestGradientPixelsPerUnit);
}

std::optional<pf::Image> gradientPicture(const PdfGradient& gradient,
                                         const std::array<double, 4>& bounds, float alpha,
                                         double maxPixels) {
    const double width = bounds[2] - bounds[0];
    const double height = bounds[3] - bounds[1];
    if (!(width > 0 && height > 0) || !std::isfinite(width * height))
        return std::nullopt;
    const double perUnit =
        std::min(FinestGradientPixelsPerUnit,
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
