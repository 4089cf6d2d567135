// Shape drawing: the gradient fill, drawn directly on screen and through a bitmap elsewhere.
#include "model/elements/plDatabaseShape.h"

#include "model/color/KVColorProfile.h"
#include "model/images/KVLayer.h"
#include "model/style/plAttribute.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace {

// Enough stops that the cosine easing shows no visible steps between them.
constexpr int EasedStopCount = 33;

// The colour at t along the gradient: colour 2 at 0 and colour 1 at 1.
pf::Color gradientColor(const pf::Color& c1, const pf::Color& c2, double t) {
    const auto mix = [t](float a, float b) { return float(a * t + b * (1.0 - t)); };
    return pf::Color(mix(c1.red, c2.red), mix(c1.green, c2.green), mix(c1.blue, c2.blue),
                     mix(c1.alpha, c2.alpha));
}

// Stops of the evaluator (colour 1 x t + colour 2 x (1 - t)); with cosine easing t is first
// taken to (cos(pi t - pi) + 1) / 2, sampled densely since the stops interpolate linearly.
std::vector<pf::GradientStop> gradientStops(const pf::Color& c1, const pf::Color& c2,
                                            bool cosineEasing) {
    if (!cosineEasing)
        return {{0.0, c2}, {1.0, c1}};
    std::vector<pf::GradientStop> stops;
    for (int i = 0; i < EasedStopCount; ++i) {
        const double t = double(i) / (EasedStopCount - 1);
        const double eased = (std::cos(std::numbers::pi * t - std::numbers::pi) + 1.0) / 2.0;
        stops.push_back({t, gradientColor(c1, c2, eased)});
    }
    return stops;
}

// The extent of `box` along the unit vector `direction` from `origin`: (least, greatest).
std::pair<double, double> extentAlong(const pf::Rect& box, pf::PointD origin, pf::PointD direction) {
    double least = INFINITY, greatest = -INFINITY;
    for (const double x : {double(box.origin.x), double(pf::maxX(box))})
        for (const double y : {double(box.origin.y), double(pf::maxY(box))}) {
            const double along = (x - origin.x) * direction.x + (y - origin.y) * direction.y;
            least = std::min(least, along);
            greatest = std::max(greatest, along);
        }
    return {least, greatest};
}

// A linear gradient varies along its axis only, so for output it is rendered as pixels along the
// axis at scale `s` (pixels per unit), one pixel beyond the box at each end, and drawn back
// stretched across the box: the same pixels along the axis as a bitmap of the whole box, in a
// fraction of the bytes. Three equal rows, the middle one across the box, keep a smoothed
// drawing of the stretched rows from fading towards their edges inside the box.
void drawLinearGradientRows(pf::GraphicsContext& context, std::span<const pf::GradientStop> stops,
                            pf::PointD start, pf::PointD end, const pf::Rect& box, double s) {
    const double length = std::hypot(end.x - start.x, end.y - start.y);
    const pf::PointD along((end.x - start.x) / length, (end.y - start.y) / length);
    const pf::PointD across(-along.y, along.x);
    auto [first, last] = extentAlong(box, start, along);
    first -= 1.0 / s;
    last += 1.0 / s;
    const auto [low, high] = extentAlong(box, start, across);
    const double breadth = std::max(high - low, 1.0 / s);
    const double pixels = std::ceil((last - first) * s);
    if (!(pixels <= double(pf::BitmapSurface::MaxPixelCount / 3)))
        return;
    pf::BitmapSurface rows(std::max(1, int(pixels)), 3);
    if (!rows.isValid())
        return;
    rows.context().concatCTM(pf::AffineTransform::scaling(s, 1.0));
    rows.context().concatCTM(pf::AffineTransform::translation(-first, 0.0));
    rows.context().drawLinearGradient(stops, {0.0, 0.0}, {length, 0.0}, true, true);
    context.saveGState();
    context.concatCTM(pf::AffineTransform(along.x, along.y, across.x, across.y, start.x, start.y));
    // Written as a picture when the page is: a PDF's pictures are then encoded beside the
    // drawing rather than deflated one by one as cairo writes the page.
    context.drawImageWhenWritten(pf::Rect(float(first), float(low - breadth),
                                          float(rows.pixelsWide() / s), float(3 * breadth)),
                                 rows.pixelsWide(), rows.pixelsHigh(),
                                 [pixels = rows.image()] { return pixels; });
    context.restoreGState();
}

} // namespace

// Linear: colour 2 at the start point, colour 1 at the end point. Radial (types 1 and 2): colour
// 1 at the start point, colour 2 on the circle through the end point and beyond. Both extend
// beyond their ends; a gradient whose two points coincide has nothing to run along and shows
// colour 2 throughout, as the path gradient of the geometry library does.
void plDatabaseShape::drawGradientFill(pf::GraphicsContext& context, bool drawingToScreen,
                                       float resolution) const {
    const plAttribute& style = *attribute();
    const pf::Point a = style.gradientStartPoint();
    const pf::Point b = style.gradientEndPoint();
    const pf::PointD start(double(a.x) * _shapeSize.width, double(a.y) * _shapeSize.height);
    const pf::PointD end(double(b.x) * _shapeSize.width, double(b.y) * _shapeSize.height);
    const pf::Color c1 = style.kvGradientColor1().softproofColor();
    const pf::Color c2 = style.kvGradientColor2().softproofColor();
    const std::vector<pf::GradientStop> stops = gradientStops(c1, c2, style.gradientType() == 2);
    const double radius = std::hypot(end.x - start.x, end.y - start.y);

    // The outline clips, so the shading may reach past the box: up to the bitmap's own edge.
    const float s = resolution / 72.0f;
    const pf::Rect pastTheBox = pf::insetRect(rectangle(), -1.0f / s, -1.0f / s);
    const auto shade = [&](pf::GraphicsContext& target) {
        if (!(radius > 0.0)) {
            target.setFillColor(c2);
            target.fillRect(pastTheBox);
        } else if (style.gradientType() == 0) {
            target.drawLinearGradient(stops, start, end, true, true);
        } else {
            target.drawRadialGradient(stops, start, radius, start, 0.0, true, true);
        }
    };
    context.saveGState();
    _shapePath.addClip(context);
    if (drawingToScreen) {
        shade(context);
        context.restoreGState();
        return;
    }
    // Elsewhere the gradient is rendered at the output resolution, one pixel beyond the box
    // in each direction, and drawn back as an image inside the outline: clipped in the bitmap,
    // the outline's antialiased edge would be resampled where the box falls between pixels.
    if (radius > 0.0 && style.gradientType() == 0) {
        drawLinearGradientRows(context, stops, start, end, rectangle(), s);
        context.restoreGState();
        return;
    }
    KVLayer bitmap(pf::Size(_shapeSize.width + 1.0f / s, _shapeSize.height + 1.0f / s),
                   KVColorProfile::profileGenericRGB(), false, nullptr, resolution);
    if (pf::GraphicsContext* target = bitmap.context()) {
        shade(*target);
        bitmap.drawAtPoint(pf::ZeroPoint, context);
    }
    context.restoreGState();
}
