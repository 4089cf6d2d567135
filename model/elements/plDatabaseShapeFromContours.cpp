// Shapes made from contour arrays: the outlines the path booleans answer.
#include "model/elements/plDatabaseShape.h"

#include "geometry/PlatformPathCurveFitting.h"

#include "platform/graphics/PlatformPath.h"

#include <algorithm>
#include <numbers>

namespace {

// The fit follows the outline to a thousandth of its smaller side, but never finer than this,
// so a sliver does not ask the fitter for an exactness floats cannot give.
constexpr float SmallestFitTolerance = 0.001f;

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

} // namespace

std::unique_ptr<plDatabaseShape>
plDatabaseShape::shapeCreateWithContour(const pw::ContourArray& contours,
                                        const std::shared_ptr<plAttribute>& attribute) {
    const pf::PlatformPath outline = polygonsOf(contours);
    if (outline.isEmpty())
        return nullptr;
    const pf::Rect box = outline.bounds();
    const float tolerance = std::max(
        SmallestFitTolerance, static_cast<float>(std::min(box.size.width, box.size.height)) / 1000.f);
    pf::PlatformPath smoothed = bezierpathSmartCurveFit(outline, tolerance, CornerAngleThreshold);
    smoothed.setWindingRule(pf::WindingRule::EvenOdd);
    return shapeCreateWithBezierPath(smoothed, attribute);
}
