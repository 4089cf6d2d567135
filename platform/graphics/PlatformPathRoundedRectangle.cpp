// Rectangle paths with selectively rounded corners.
#include "platform/graphics/PlatformPathRoundedRectangle.h"

#include <algorithm>

namespace pf {

// Visits the four corners in a fixed order, adding for each either a quarter arc centred on a
// corner of the inset rectangle or the plain corner point, then closes the path.
PlatformPath bezierPathWithRoundedRect(const Rect& rect, float cornerRadius, int corners) {
    const float halfSide = std::min(rect.size.width, rect.size.height) * 0.5f;
    // A radius of 20 on a 100 by 30 rectangle becomes 15, leaving an inset rectangle 70 wide and 0
    // high.
    const float r = halfSide <= cornerRadius ? halfSide : cornerRadius;
    const Rect inner = insetRect(rect, r, r);

    struct Corner {
        int bit;
        Point arcCenter;
        double startAngle;
        Point square;
    };
    const Corner order[] = {
        {RoundedCornerMinXMinY, {minX(inner), minY(inner)}, 180.0, {minX(rect), minY(rect)}},
        {RoundedCornerMaxXMinY, {maxX(inner), minY(inner)}, 270.0, {maxX(rect), minY(rect)}},
        {RoundedCornerMaxXMaxY, {maxX(inner), maxY(inner)}, 0.0, {maxX(rect), maxY(rect)}},
        {RoundedCornerMinXMaxY, {minX(inner), maxY(inner)}, 90.0, {minX(rect), maxY(rect)}},
    };
    PlatformPath path;
    for (const Corner& corner : order) {
        // Only a square corner needs to know whether the path has begun.
        if (corners & corner.bit)
            path.appendArc(corner.arcCenter, r, corner.startAngle, corner.startAngle + 90.0);
        else if (path.isEmpty())
            path.moveTo(corner.square);
        else
            path.lineTo(corner.square);
    }
    path.closePath();
    return path;
}

} // namespace pf
