// kvArrowGenerator: placing the heads on the path ends and cutting the stroke back to them.
#include "geometry/kvArrowGenerator.h"

#include "geometry/EUCircle2d.h"
#include "geometry/EUPoint2d.h"
#include "geometry/EUResultCodes.h"
#include "geometry/EUSegment2d.h"
#include "geometry/EUTolerance.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/PlatformPath.h"

#include <algorithm>
#include <vector>

namespace {

// Flattening used to find where a path leaves a circle: fine enough that a head's chord meets
// the curve within a tenth of a unit.
constexpr double kDistanceSearchFlatness = 0.1;

// The straight distances from node to node: never more than the arc length, and far cheaper.
double nodeChordLength(const KVBezierPath& path) {
    double total = 0.0;
    pf::Point current{};
    for (const KVPathElement& element : path.elements()) {
        if (element.type == KVClosePathElement)
            continue;
        const pf::Point next = element.endPoint();
        if (element.type != KVMoveToElement)
            total += EUPoint2d::distance(euPointFromNSPoint(current), euPointFromNSPoint(next));
        current = next;
    }
    return total;
}

// The smaller of half the path's arc length and `headLength`. The arc length of curves is
// costly (most of the time of a computePath went there), and it is needed only when the path
// may be shorter than two heads: the node chords bound it from below.
double halfLengthOrHead(const KVBezierPath& path, double headLength) {
    if (nodeChordLength(path) / 2.0 >= headLength)
        return headLength;
    return std::min(path.length() / 2.0, headLength);
}

// The walk of the distance search over the flattened outline. A move starts the measure afresh
// about its point; so does a line or curve after a close, which the platform path starts with a
// move back to the subpath's start.
class RadiusWalk {
public:
    explicit RadiusWalk(double radius) : _radius(radius) {}

    void moveTo(const EUPoint2d& point) {
        _center = _previous = _subpathStart = point;
        _walked = 0.0;
        _closed = false;
    }
    void close() {
        piece(_previous); // ends where it starts: no length, no crossing
        _closed = true;
    }
    // A straight piece from the previous point; true, with `found` set, once the outline
    // leaves the circle on it.
    bool lineTo(const EUPoint2d& next, double& found) {
        restartAfterClose();
        return piece(next, &found);
    }
    bool curveTo(const KVPathElement& curve, double& found) {
        restartAfterClose();
        // Curves are flattened one at a time (each on its own, as whole-path flattening does),
        // so the walk stops at the crossing without flattening the rest of a long path.
        pf::PlatformPath single;
        single.moveTo({_previous._x, _previous._y});
        single.curveTo(curve.points[2], curve.points[0], curve.points[1]);
        const pf::PlatformPath flat = single.flattened(kDistanceSearchFlatness);
        for (const pf::PathElement& element : flat.elements()) {
            if (element.type != pf::PathElementType::LineTo)
                continue;
            if (piece(EUPoint2d(element.points[0].x, element.points[0].y), &found))
                return true;
        }
        return false;
    }
    // The length at the vertex farthest from the start, for an outline that never leaves.
    double farthestAt() const { return _farthestAt; }

private:
    void restartAfterClose() {
        if (_closed)
            moveTo(_subpathStart);
    }
    bool piece(const EUPoint2d& next, double* found = nullptr) {
        const double fromCenter = EUPoint2d::distance(next, _center);
        if (found && EUPoint2d::distance(_previous, _center) <= _radius && _radius <= fromCenter) {
            pw::Point2dArray crossings;
            const EUSegment2d segment(_previous, next);
            if (segment.appendCircleIntersections(EUCircle2d(_center, _radius), crossings) == 1) {
                *found = _walked + EUPoint2d::distance(crossings[0], _previous);
                return true;
            }
        }
        _walked += EUPoint2d::distance(next, _previous);
        if (fromCenter > _farthest) {
            _farthest = fromCenter;
            _farthestAt = _walked;
        }
        _previous = next;
        return false;
    }

    double _radius;
    EUPoint2d _center, _previous, _subpathStart; // the origin before any move
    double _walked = 0.0;
    double _farthest = 0.0;
    double _farthestAt = 0.0;
    bool _closed = false;
};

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

const std::optional<KVBezierPath>& kvArrowGenerator::strokePath() const& {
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
    const float s = computeArrowWidthForStrokeSize(_width, size);
    ArrowHead head = arrowBezierPath(arrowStyle, s);
    // A head without length (a bar on a hairline) or a path without length has no scale to
    // take: leave the end bare rather than divide by nothing.
    if (!head.path || !(head.length >= epsilon))
        return uncut;
    const double reach = halfLengthOrHead(path, head.length);
    if (!(reach >= epsilon / 2.0))
        return uncut;

    const float radius = static_cast<float>(reach);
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
    RadiusWalk walk(radius);
    double found = 0.0;
    for (const KVPathElement& element : inBezierPath.elements()) {
        const EUPoint2d point = euPointFromNSPoint(element.points[0]);
        bool crossed = false;
        switch (element.type) {
        case KVMoveToElement:
            walk.moveTo(point);
            break;
        case KVLineToElement:
            crossed = walk.lineTo(point, found);
            break;
        case KVCurveToElement:
            crossed = walk.curveTo(element, found);
            break;
        case KVClosePathElement:
            walk.close();
            break;
        }
        if (crossed)
            return static_cast<float>(found);
    }
    return static_cast<float>(walk.farthestAt());
}

float kvArrowGenerator::arrowExtentSize(const KVBezierPath& path) {
    const pf::Rect box = path.bounds();
    return box.size.height - box.origin.y;
}

float kvArrowGenerator::computeArrowWidthForStrokeSize(float strokeWidth, float arrowSize) {
    return (5.0f + 10.0f * strokeWidth) * arrowSize;
}
