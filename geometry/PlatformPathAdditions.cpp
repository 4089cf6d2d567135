// Operations on the platform path that KVBezierPath also has: closed copy, containment under a
// drawing mode, bounds of the flattened outline, closed test, appending, opening and splitting.
#include "geometry/PlatformPathAdditions.h"

#include "geometry/PathSubpaths.h"
#include "geometry/PathTrimmer.h"
#include "platform/GraphicsContext.h"
#include "platform/PlatformPath.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <limits>

namespace {

// Asks cairo whether the point lies in the stroke of the path under the context's line settings,
// keeping the caller's current path: cairo's saved state does not hold the path.
bool strokeContainsPoint(const pf::PlatformPath& path, pf::PointD point,
                         pf::GraphicsContext& context) {
    cairo_t* cr = context.cairoContext();
    cairo_path_t* callersPath = cairo_copy_path(cr);
    cairo_save(cr);
    context.beginPath();
    context.addPath(path);
    if (!(context.lineWidth() > 0.0)) {
        // A width of 0 is a hairline: one device pixel.
        double dx = 1.0, dy = 0.0;
        cairo_device_to_user_distance(cr, &dx, &dy);
        cairo_set_line_width(cr, std::hypot(dx, dy));
    }
    const bool inside = cairo_in_stroke(cr, point.x, point.y);
    cairo_restore(cr);
    cairo_new_path(cr);
    if (callersPath->status == CAIRO_STATUS_SUCCESS)
        cairo_append_path(cr, callersPath);
    cairo_path_destroy(callersPath);
    return inside;
}

} // namespace

std::unique_ptr<const pf::PlatformPath> quartzPath(const pf::PlatformPath& path) {
    if (path.elementCount() <= 0)
        return nullptr;
    auto closed = std::make_unique<pf::PlatformPath>();
    for (const pf::PathElement& element : path.elements())
        closed->appendElement(element);
    closed->closePath();
    return closed;
}

bool pathContainsPoint(const pf::PlatformPath& path, pf::PointD point, PathDrawingMode forMode,
                       pf::GraphicsContext* context) {
    if (!context)
        return false;
    const std::unique_ptr<const pf::PlatformPath> closed = quartzPath(path);
    if (!closed)
        return false;
    switch (forMode) {
    case PathDrawingMode::Fill:
        return closed->containsPoint(point, pf::WindingRule::NonZero);
    case PathDrawingMode::EvenOddFill:
        return closed->containsPoint(point, pf::WindingRule::EvenOdd);
    case PathDrawingMode::Stroke:
        return strokeContainsPoint(*closed, point, *context);
    case PathDrawingMode::FillStroke:
        return closed->containsPoint(point, pf::WindingRule::NonZero) ||
               strokeContainsPoint(*closed, point, *context);
    case PathDrawingMode::EvenOddFillStroke:
        return closed->containsPoint(point, pf::WindingRule::EvenOdd) ||
               strokeContainsPoint(*closed, point, *context);
    }
    return false;
}

pf::Rect computeBounds(const pf::PlatformPath& path) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    pf::Point min(infinity, infinity);
    pf::Point max(-infinity, -infinity);
    // A close reports no point of its own: it counts the one the element before it reported.
    pf::Point reported;
    const pf::PlatformPath flattened = path.flattened();
    for (const pf::PathElement& element : flattened.elements()) {
        switch (element.type) {
        case pf::PathElementType::MoveTo:
        case pf::PathElementType::CurveTo:
            reported = element.points[0].toPoint();
            continue;
        case pf::PathElementType::LineTo:
            reported = element.points[0].toPoint();
            break;
        case pf::PathElementType::ClosePath:
            break;
        }
        min = {std::min(min.x, reported.x), std::min(min.y, reported.y)};
        max = {std::max(max.x, reported.x), std::max(max.y, reported.y)};
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

bool isClosed(const pf::PlatformPath& path) {
    return std::any_of(path.elements().begin(), path.elements().end(), [](const auto& element) {
        return element.type == pf::PathElementType::ClosePath;
    });
}

void appendBezierPathRemovingInitialMoveToPoint(pf::PlatformPath& path,
                                                const pf::PlatformPath& other) {
    PathTrimmer<pf::PlatformPath>::appendRemovingInitialMoveTo(path, other);
}

pf::PlatformPath bezierPathOpen(const pf::PlatformPath& path) {
    return PathSubpaths<pf::PlatformPath>::opened(path);
}

std::vector<pf::PlatformPath> arrayOfBezierSubPath(const pf::PlatformPath& path) {
    return PathSubpaths<pf::PlatformPath>::split(path);
}
