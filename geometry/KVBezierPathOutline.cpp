// KVBezierPath: the outline of a stroked path as a fillable path.
#include "geometry/KVBezierPath.h"

#include "platform/graphics/LineStyles.h"
#include "platform/graphics/PlatformPath.h"

#include <cmath>

namespace {

// The rule kept from stroking in a scratch area: the path's box grown by twice the width on
// every side, rounded to whole units, must have some width and height. Only the arithmetic
// remains, so a path 100,000 units across costs no memory.
bool grownBoxHasArea(const pf::Rect& bounds, float width) {
    const double grownWidth = std::round(bounds.size.width + 4.0 * width);
    const double grownHeight = std::round(bounds.size.height + 4.0 * width);
    return grownWidth > 0.0 && grownHeight > 0.0;
}

} // namespace

std::optional<KVBezierPath> KVBezierPath::bezierPathFromStrokePath(const KVBezierPath* path,
                                                                   float width, int lineCap,
                                                                   int lineJoin) {
    if (path == nullptr)
        return std::nullopt;
    if (path->isEmpty() || path->isNan() || !(width > 0.0f) || !std::isfinite(width) ||
        !grownBoxHasArea(path->bounds(), width))
        return KVBezierPath();

    pf::PlatformPath platform = path->nsbezierPath();
    platform.setLineWidth(width);
    platform.setLineCapStyle(pf::lineCapFromCode(lineCap));
    platform.setLineJoinStyle(pf::lineJoinFromCode(lineJoin));
    platform.setLineDash({}, 0.0);
    KVBezierPath outline = bezierPathWithCGPath(platform.strokedOutline());
    outline.setWindingRule(KVNonZeroWindingRule);
    return outline;
}
