// Shapes made from contour arrays: the outlines the path booleans answer.
#include "model/elements/plDatabaseShape.h"

#include "geometry/PlatformPathCurveFitting.h"

#include "platform/graphics/PlatformPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The smoothed outline stays within this share of the outline's thickness (its smaller side,
// or for a sliver its width) of the clip's polygon everywhere, so the area it adds or takes is
// below 0.4 % of the shape's: the perimeter times the tolerance.
constexpr double FitToleranceShare = 0.001;

// A turn sharper than this is a corner and stays one.
constexpr float CornerAngleThreshold = static_cast<float>(std::numbers::pi / 6.0);

// Contours are closed polygons under the even-odd rule, so a contour inside another is a hole.
pf::PlatformPath polygonsOf(const pw::ContourArray& contours) {
    pf::PlatformPath outline;
    outline.setWindingRule(pf::WindingRule::EvenOdd);
    for (const pw::Contour& contour : contours) {
        if (contour.size() < 2)
            continue;
        outline.moveTo(contour.front());
        for (size_t i = 1; i < contour.size(); ++i)
            outline.lineTo(contour[i]);
        outline.closePath();
    }
    return outline;
}

// Four times the area over the perimeter: the side of a square, the diameter of a disc, twice
// the width of a sliver. The contours are a clip's answer: they do not overlap and their holes
// turn against their outer contours, so the signed areas add up to the filled area.
double thickness(const pw::ContourArray& contours) {
    double twiceArea = 0.0;
    double perimeter = 0.0;
    for (const pw::Contour& contour : contours) {
        for (size_t i = 0; i < contour.size(); ++i) {
            const pf::Point& a = contour[i];
            const pf::Point& b = contour[(i + 1) % contour.size()];
            twiceArea += double(a.x) * double(b.y) - double(b.x) * double(a.y);
            perimeter += std::hypot(double(b.x) - double(a.x), double(b.y) - double(a.y));
        }
    }
    return perimeter > 0.0 ? 2.0 * std::abs(twiceArea) / perimeter : 0.0;
}

} // namespace

std::unique_ptr<plDatabaseShape>
plDatabaseShape::shapeCreateWithContour(const pw::ContourArray& contours,
                                        const std::shared_ptr<plAttribute>& attribute) {
    const pf::PlatformPath outline = polygonsOf(contours);
    if (outline.isEmpty())
        return nullptr;
    const pf::Rect box = outline.bounds();
    const double tolerance =
        FitToleranceShare *
        std::min({double(box.size.width), double(box.size.height), thickness(contours)});
    // The fitter compares its error with squared distances, so a tolerance of a thousandth
    // of the size is handed over squared: taken as it is, it would allow a deviation of
    // sqrt(size / 1000), which is most of a small shape.
    pf::PlatformPath smoothed = bezierpathSmartCurveFit(
        outline, static_cast<float>(tolerance * tolerance), CornerAngleThreshold);
    smoothed.setWindingRule(pf::WindingRule::EvenOdd);
    return shapeCreateWithBezierPath(smoothed, attribute);
}
