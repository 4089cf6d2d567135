// Operations on the platform path that KVBezierPath also has (closed copy, containment...).
#include "geometry/PlatformPathAdditions.h"

#include "geometry/PathSubpaths.h"
#include "geometry/PathTrimmer.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPath.h"

#include <algorithm>
#include <limits>

// Gives the platform path a closed copy, a containment test, bounds and subpath operations.
// Containment builds the closed copy and lets the current graphics context test it, while bounds
// are gathered from a flattened copy. The remaining operations scan the elements or forward to the
// templates shared with KVBezierPath.
std::unique_ptr<const pf::PlatformPath> quartzPath(const pf::PlatformPath& path) {
    if (path.elementCount() <= 0)
        return nullptr;
    auto closed = std::make_unique<pf::PlatformPath>();
    for (const pf::PathElement& element : path.elements())
        closed->appendElement(element);
    closed->closePath();
    return closed;
}

bool pathContainsPoint(const pf::PlatformPath& path, pf::PointD point,
                       pf::PathDrawingMode forMode) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context)
        return false;
    // Null here means the path had no elements, so nothing can contain the point.
    const std::unique_ptr<const pf::PlatformPath> closed = quartzPath(path);
    if (!closed)
        return false;
    return context->pathContainsPoint(*closed, point, forMode);
}

pf::Rect computeBounds(const pf::PlatformPath& path) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Inverted limits let the first counted point replace both corners. Lines to (10, 0), (10, 5)
    // and (0, 0) end with min (0, 0) and max (10, 5), a box of 10 by 5.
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
            // Continues the loop, not just the switch: the point is remembered for a following
            // close but skips the min and max update below.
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

// Stops at the first close found, so a closed subpath followed by an open one still answers true.
bool isClosed(const pf::PlatformPath& path) {
    return std::any_of(path.elements().begin(), path.elements().end(), [](const auto& element) {
        return element.type == pf::PathElementType::ClosePath;
    });
}

void appendBezierPathRemovingInitialMoveToPoint(pf::PlatformPath& path,
                                                const pf::PlatformPath& other) {
    // Passing the same path twice works, since the trimmer copies other first when both are one
    // object.
    pw::PathTrimmer<pf::PlatformPath>::appendRemovingInitialMoveTo(path, other);
}

pf::PlatformPath bezierPathOpen(const pf::PlatformPath& path) {
    return pw::PathSubpaths<pf::PlatformPath>::opened(path);
}

std::vector<pf::PlatformPath> arrayOfBezierSubPath(const pf::PlatformPath& path) {
    return pw::PathSubpaths<pf::PlatformPath>::split(path);
}
