// Platform paths as contour arrays, and a path cut to the area of another.
#include "geometry/PathClipping.h"

#include "geometry/plBooleans.h"

#include <QPainterPath>

#include <cmath>

namespace pw {

namespace {

// Of the subject's area, what may lie outside the region and still count as inside it: the
// slivers between a curve and its flattened chords.
constexpr double SliverShare = 0.002;

// The area of contours as the clipper answers them: they do not overlap and their holes turn
// against their outer contours, so the signed areas add up to the even-odd area.
double clippedArea(const ContourArray& contours) {
    double twice = 0.0;
    for (const Contour& contour : contours) {
        if (contour.empty())
            continue;
        pf::Point previous = contour.back();
        for (const pf::Point& p : contour) {
            twice += double(previous.x) * double(p.y) - double(p.x) * double(previous.y);
            previous = p;
        }
    }
    return std::abs(twice) / 2.0;
}

} // namespace

ContourArray contoursOfPath(const pf::PlatformPath& path, double flatness,
                            const pf::AffineTransform& transform) {
    ContourArray contours;
    Contour current;
    pf::Point start;
    // A polyline of one point or none encloses nothing and would only burden the clipper.
    const auto keepCurrent = [&] {
        if (current.size() > 1)
            contours.push_back(std::move(current));
        current.clear();
    };
    const pf::PlatformPath flat = path.flattened(flatness);
    for (const pf::PathElement& element : flat.elements()) {
        switch (element.type) {
        case pf::PathElementType::MoveTo:
            keepCurrent();
            start = transform.transformPoint(element.points[0]).toPoint();
            break;
        case pf::PathElementType::LineTo:
        case pf::PathElementType::CurveTo: // flattened paths hold none
            current.push_back(transform.transformPoint(element.endPoint()).toPoint());
            break;
        case pf::PathElementType::ClosePath:
            current.push_back(start);
            break;
        }
    }
    keepCurrent();
    return contours;
}

ContourArray filledContours(const pf::PlatformPath& path, double flatness) {
    if (path.windingRule() == pf::WindingRule::EvenOdd)
        return contoursOfPath(path, flatness);
    const pf::PlatformPath flat = path.flattened(flatness);
    return contoursOfPath(pf::PlatformPath::fromQPainterPath(flat.toQPainterPath().simplified()),
                          flatness);
}

std::optional<ContourArray> clippedToRegion(const pf::PlatformPath& subject,
                                            const ContourArray& region, double flatness) {
    const ContourArray contours = filledContours(subject, flatness);
    if (contours.empty())
        return std::nullopt;
    std::optional<ContourArray> inside =
        plBooleans::booleanOperation(plBooleans::kIntersect, contours, {region});
    const std::optional<ContourArray> outside =
        plBooleans::booleanOperation(plBooleans::kSubtract, contours, {region});
    if (!inside || !outside)
        return std::nullopt;
    const double outsideArea = clippedArea(*outside);
    if (outsideArea <= SliverShare * (clippedArea(*inside) + outsideArea))
        return std::nullopt;
    return inside;
}

} // namespace pw
