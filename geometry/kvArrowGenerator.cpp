// kvArrowGenerator: placing the heads on the path ends and cutting the stroke back to them.
#include "geometry/kvArrowGenerator.h"

#include "geometry/EUCircle2d.h"
#include "geometry/EUPoint2d.h"
#include "geometry/EUResultCodes.h"
#include "geometry/EUSegment2d.h"
#include "geometry/EUTolerance.h"
#include "platform/AffineTransform.h"
#include "platform/PlatformPath.h"

#include <algorithm>
#include <vector>

namespace {

// Flattening used to find where a path leaves a circle: fine enough that a head's chord meets
// the curve within a tenth of a unit.
constexpr double kDistanceSearchFlatness = 0.1;

} // namespace

kvArrowGenerator kvArrowGenerator::arrowGeneratorWithPath(const KVBezierPath& path) {
    kvArrowGenerator generator;
    generator.setPath(path);
    return generator;
}

KVBezierPath kvArrowGenerator::bothArrowPath() const {
    KVBezierPath both;
    if (_startArrow)
        both.appendBezierPath(*_startArrow);
    if (_endArrow)
        both.appendBezierPath(*_endArrow);
    return both;
}

const std::optional<KVBezierPath>& kvArrowGenerator::strokePath() const {
    return _startStyle != 0 || _endStyle != 0 ? _stroke : _originalPath;
}

void kvArrowGenerator::computePath() {
    _startArrow.reset();
    _endArrow.reset();
    _stroke.reset();
    if (!_originalPath)
        return;
    std::vector<KVBezierPath> subpaths =
        KVBezierPath::arrayOfBezierSubPath(KVBezierPath::bezierPathOpen(*_originalPath));
    if (subpaths.empty())
        return;

    ArrowEnd start = computeFromBezierPath(subpaths.front(), _startStyle, _startSize);
    subpaths.front() = std::move(start.trimmed);
    // The end is cut like a start: on the reversed last subpath, which stays reversed.
    ArrowEnd end =
        computeFromBezierPath(subpaths.back().bezierPathByReversingPath(), _endStyle, _endSize);
    subpaths.back() = std::move(end.trimmed);

    KVBezierPath stroke;
    for (const KVBezierPath& subpath : subpaths)
        stroke.appendBezierPath(subpath);
    _stroke = std::move(stroke);
    _startArrow = std::move(start.arrow);
    _endArrow = std::move(end.arrow);
}

kvArrowGenerator::ArrowEnd kvArrowGenerator::computeFromBezierPath(const KVBezierPath& path,
                                                                   int arrowStyle,
                                                                   float size) const {
    ArrowEnd uncut{path, std::nullopt};
    if (arrowStyle == 0)
        return uncut;
    const double epsilon = EUTolerance::epsilon();
    const double pathLength = path.length();
    const float s = computeArrowWidthForStrokeSize(_width, size);
    ArrowHead head = arrowBezierPath(arrowStyle, s);
    // A head without length (a bar on a hairline) or a path without length has no scale to
    // take: leave the end bare rather than divide by nothing.
    if (!head.path || !(pathLength >= epsilon) || !(head.length >= epsilon))
        return uncut;

    const float radius = static_cast<float>(std::min(pathLength / 2.0, head.length));
    const float cut = findCurveDistanceFromStartToRadius(radius, path);
    KVBezierPath trimmed = path.bezierPathByTrimmingFromLength(cut);

    const EUPoint2d p0 = euPointFromNSPoint(path.firstPoint());
    const EUPoint2d p1 = euPointFromNSPoint(trimmed.firstPoint());
    const double chord = EUPoint2d::distance(p0, p1);
    EUVector2d outward;
    if (!(chord >= epsilon) || outward.setDirection(p1, p0) != kEUSuccess)
        return uncut;
    // The angle turning (0, 1) onto the outward direction, counter-clockwise.
    const double angle = EUVector2d::angle(outward, EUVector2d(0.0, 1.0), kEUAngleClockwise);

    const float scale = static_cast<float>(chord / head.length);
    const pf::AffineTransform placement = pf::concatenated(
        pf::concatenated(pf::AffineTransform::scaling(scale, scale),
                         pf::AffineTransform::rotationByRadians(static_cast<float>(angle))),
        pf::AffineTransform::translation(p0._x, p0._y));
    head.path->transformUsingAffineTransform(placement);
    return {std::move(trimmed), std::move(head.path)};
}

float kvArrowGenerator::findCurveDistanceFromStartToRadius(float radius,
                                                           const KVBezierPath& inBezierPath) {
    const pf::PlatformPath flat = inBezierPath.nsbezierPath().flattened(kDistanceSearchFlatness);
    EUPoint2d center;
    EUPoint2d previous;
    double walked = 0.0;
    double farthest = 0.0;
    double farthestAt = 0.0;
    for (const pf::PathElement& element : flat.elements()) {
        if (element.type == pf::PathElementType::MoveTo) {
            center = previous = EUPoint2d(element.points[0].x, element.points[0].y);
            walked = 0.0;
            continue;
        }
        if (element.type == pf::PathElementType::CurveTo)
            continue; // none remain after flattening
        // A close ends where it starts: the closing edge is not measured.
        const EUPoint2d next = element.type == pf::PathElementType::LineTo
                                   ? EUPoint2d(element.points[0].x, element.points[0].y)
                                   : previous;
        const double fromCenter = EUPoint2d::distance(next, center);
        if (EUPoint2d::distance(previous, center) <= radius && radius <= fromCenter) {
            EUPoint2dArray crossings;
            const EUSegment2d piece(previous, next);
            if (piece.appendCircleIntersections(EUCircle2d(center, radius), crossings) == 1)
                return static_cast<float>(walked + EUPoint2d::distance(crossings[0], previous));
        }
        walked += EUPoint2d::distance(next, previous);
        if (fromCenter > farthest) {
            farthest = fromCenter;
            farthestAt = walked;
        }
        previous = next;
    }
    return static_cast<float>(farthestAt);
}

float kvArrowGenerator::arrowExtentSize(const KVBezierPath& path) {
    const pf::Rect box = path.bounds();
    return box.size.height - box.origin.y;
}

float kvArrowGenerator::computeArrowWidthForStrokeSize(float strokeWidth, float arrowSize) {
    return (5.0f + 10.0f * strokeWidth) * arrowSize;
}
