// Enlarging an image by whole factors, pixel for pixel.
#include "import/conversion/SharpPixels.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// The repeats of one direction whose pixels are drawn `pixelPoints` points long.
double repeatsFor(double pixelPoints) {
    if (!(pixelPoints > 1.0) || !std::isfinite(pixelPoints))
        return 1.0;
    return std::ceil(std::min(pixelPoints * SharpPixelsPerPoint, 4096.0));
}

} // namespace

std::optional<pf::Image> sharpPixelImage(const pf::Image& image,
                                         const pf::AffineTransform& unitSquareToPage,
                                         double pixelBudget) {
    const double w = image.pixelsWide(), h = image.pixelsHigh();
    if (image.isNull())
        return std::nullopt;
    const pf::AffineTransform& m = unitSquareToPage;
    double across = repeatsFor(std::hypot(m.m11, m.m12) / w);
    double down = repeatsFor(std::hypot(m.m21, m.m22) / h);
    const double pixels = w * across * h * down;
    if (pixels > pixelBudget) {
        const double shrink = std::sqrt(pixelBudget / pixels);
        across = std::max(1.0, std::floor(across * shrink));
        down = std::max(1.0, std::floor(down * shrink));
    }
    if ((across <= 1.0 && down <= 1.0) || w * across * h * down > pixelBudget)
        return std::nullopt;
    // Whole factors: the fast transformation repeats each pixel exactly.
    const QImage repeated = image.qImage().scaled(int(w * across), int(h * down),
                                                  Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (repeated.isNull())
        return std::nullopt;
    return pf::Image(repeated, image.resolution());
}

} // namespace pw
