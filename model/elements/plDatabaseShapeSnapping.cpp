// Shape geometry for snapping and the rubber band: alignment with the bounds, the nearest node,
// centre or outline point, crossings with a guide line, node and edge snaps, and alignment with
// the shape's vertices.
#include "model/elements/plDatabaseShape.h"

#include "geometry/EULine2d.h"
#include "geometry/EUSegment2d.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double distanceBetween(pf::Point a, pf::Point b) {
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

// True when the point lies in the rectangle grown by `by` on every side, edges included.
bool inGrownRect(pf::Point p, const pf::Rect& r, float by) {
    return p.x >= pf::minX(r) - by && p.x <= pf::maxX(r) + by && p.y >= pf::minY(r) - by &&
           p.y <= pf::maxY(r) + by;
}

// The gravity of the point snaps: 5 screen points in document units; nothing for a view scale
// that is not positive and finite.
std::optional<float> snapGravity(float viewScale) {
    if (!(std::isfinite(viewScale) && viewScale > 0.0f))
        return std::nullopt;
    return 5.0f / viewScale;
}

// The box of the path's nodes (the points of its moves, lines and curve ends) mapped by the
// transform and rounded as the vertices are, as {minX, minY, maxX, maxY}; every vertex lies
// inside it. Nothing without nodes.
std::optional<std::array<float, 4>> nodeBox(const KVBezierPath& path,
                                            const pf::AffineTransform& transform) {
    std::optional<std::array<float, 4>> box;
    for (const KVPathElement& element : path.elements()) {
        if (element.type == KVClosePathElement)
            continue;
        const pf::Point p = transform.transformPoint(element.endPoint());
        if (!box)
            box = {{p.x, p.y, p.x, p.y}};
        box = {{std::min((*box)[0], p.x), std::min((*box)[1], p.y), std::max((*box)[2], p.x),
                std::max((*box)[3], p.y)}};
    }
    return box;
}

// How far the value lies outside [low, high], in single precision as the vertices' own axis
// distances are taken; 0 inside.
float outside(float value, float low, float high) {
    return value < low ? low - value : value > high ? value - high : 0.0f;
}

pf::PlatformPath guideLine(pf::Point from, pf::Point to) {
    pf::PlatformPath path;
    path.moveTo(pf::PointD(from));
    path.lineTo(pf::PointD(to));
    return path;
}

} // namespace

KVBezierPath plDatabaseShape::documentOutline() const {
    KVBezierPath outline = _shapePath;
    outline.transformUsingAffineTransform(transformation());
    return outline;
}

bool plDatabaseShape::inside(pf::Rect rect) const {
    const pf::Rect b = bounds();
    if (b.origin.x > rect.origin.x && b.origin.y > rect.origin.y && pf::maxX(b) <= pf::maxX(rect) &&
        pf::maxY(b) <= pf::maxY(rect))
        return true;
    // The band is a rectangle in the document. Taken into a rotated shape's own coordinates it
    // would be a turned rectangle, and its bounding box would meet outlines the band misses, so
    // the outline comes into the document instead.
    return documentOutline().inside(rect);
}

bool plDatabaseShape::insersectWithLine(const EULine2d& line, pf::Point near,
                                        pf::Point& intersectionPoint,
                                        float withinGravityField) const {
    const pf::Point origin(float(line._p._x), float(line._p._y));
    const pf::Point direction(float(line._v._x), float(line._v._y));
    std::optional<pf::Point> nearest;
    double nearestDistance = 0.0;
    for (const pf::Point& crossing : documentOutline().intersectWithLinePoint(origin, direction)) {
        const double d = distanceBetween(crossing, near);
        if (d <= withinGravityField && (!nearest || d < nearestDistance)) {
            nearest = crossing;
            nearestDistance = d;
        }
    }
    if (!nearest)
        return false;
    intersectionPoint = *nearest;
    return true;
}

int plDatabaseShape::findBoundAlignment(pf::Point point, pf::Point& convertedPoint,
                                        pf::Point& foundPoint, float withinGravityField) const {
    const pf::Rect b = bounds();
    const float x0 = b.origin.x, y0 = b.origin.y;
    const float x1 = b.origin.x + b.size.width, y1 = b.origin.y + b.size.height;
    const float cx = b.origin.x + b.size.width / 2.0f, cy = b.origin.y + b.size.height / 2.0f;
    struct Line {
        int code;
        bool horizontal; // a line of constant y
        float at;        // its y, or its x
        pf::Point found;
    };
    const std::array<Line, 6> lines = {{
        {AlignTop, true, y0, {cx, y0}},
        {AlignLeft, false, x0, {x0, cy}},
        {AlignBottom, true, y1, {cx, y1}},
        {AlignRight, false, x1, {x1, cy}},
        {AlignCentreHorizontal, true, cy, {cx, cy}},
        {AlignCentreVertical, false, cx, {cx, cy}},
    }};
    for (const Line& line : lines) {
        const float distance = std::fabs(line.horizontal ? point.y - line.at : point.x - line.at);
        if (!(distance <= withinGravityField))
            continue;
        convertedPoint =
            line.horizontal ? pf::Point(point.x, line.at) : pf::Point(line.at, point.y);
        foundPoint = line.found;
        return line.code;
    }
    return AlignNone;
}

int plDatabaseShape::findBorderOrEdgePointInSelection(pf::Point point, pf::Point& convertedPoint,
                                                      float withinGravityField) const {
    const std::optional<pf::AffineTransform> inverse = inverseTransformation();
    if (!inverse || _shapePath.isEmpty() || !inGrownRect(point, bounds(), withinGravityField))
        return BorderNone;
    const pf::Point q = inverse->transformPoint(point);
    const pf::AffineTransform t = transformation();
    const double g = withinGravityField;
    if (const std::optional<pf::Point> node = _shapePath.nearestPathPoint(q);
        node && distanceBetween(*node, q) <= 4.0 * g) {
        convertedPoint = t.transformPoint(*node);
        return BorderNode;
    }
    const pf::Rect local = _shapePath.bounds();
    const pf::Point centre(pf::midX(local), pf::midY(local));
    if (distanceBetween(centre, q) <= 2.0 * g) {
        convertedPoint = t.transformPoint(centre);
        return BorderCentre;
    }
    const pf::Point onOutline = _shapePath.projectPointOnPath(q);
    if (distanceBetween(onOutline, q) <= 4.0 * g) {
        convertedPoint = t.transformPoint(onOutline);
        return BorderEdge;
    }
    return BorderNone;
}

bool plDatabaseShape::snapPointAndGenerateGeometry(pf::Point& point, pf::PlatformPath&,
                                                   float viewScale) const {
    const std::optional<float> g = snapGravity(viewScale);
    const std::optional<pf::AffineTransform> inverse = inverseTransformation();
    if (!g || !inverse || !inGrownRect(point, bounds(), *g))
        return false;
    const pf::Point q = inverse->transformPoint(point);
    for (const KVPathElement& element : _shapePath.elements()) {
        // A close has no point of its own: its stored points are spare.
        if (element.type == KVClosePathElement)
            continue;
        if (distanceBetween(element.endPoint(), q) <= *g) {
            point = transformation().transformPoint(element.endPoint());
            return true;
        }
    }
    return false;
}

bool plDatabaseShape::snapPointOnEdgeAndGenerateGeometry(pf::Point& point, pf::PlatformPath&,
                                                         float viewScale) const {
    const std::optional<float> g = snapGravity(viewScale);
    if (!g || !inGrownRect(point, bounds(), *g))
        return false;
    const EUPoint2d p = euPointFromNSPoint(point);
    double best = *g;
    std::optional<EUPoint2d> nearest;
    for (const pw::Contour& contour : outlinePolylines()) {
        const size_t n = contour.size();
        for (size_t k = 0; n > 1 && k < n; ++k) {
            const EUSegment2d segment(euPointFromNSPoint(contour[k]),
                                      euPointFromNSPoint(contour[(k + 1) % n]));
            EUPoint2d onSegment;
            euClosestPointOnSegment(p, segment, onSegment);
            const double d = EUPoint2d::distance(p, onSegment);
            // The first point within the gravity, then only strictly nearer ones.
            if (nearest ? d < best : d <= best) {
                best = d;
                nearest = onSegment;
            }
        }
    }
    if (!nearest)
        return false;
    point = euPointToNSPoint(*nearest);
    return true;
}

bool plDatabaseShape::snapAlignPoint(pf::Point& point, pf::PlatformPath& verticalGeometry,
                                     pf::PlatformPath& horizontalGeometry, double& verticalDistance,
                                     double& horizontalDistance,
                                     pf::Point& lastSnappedPoint) const {
    const pf::Point p = point;
    // Most shapes lie far from the point on both axes: their node box settles it without the
    // turns of every vertex (measured: a drag step over 10,000 shapes went from 6 ms to 1 ms).
    const std::optional<std::array<float, 4>> box = nodeBox(_shapePath, transformation());
    if (!box)
        return false;
    const float outsideX = outside(p.x, (*box)[0], (*box)[2]);
    const float outsideY = outside(p.y, (*box)[1], (*box)[3]);
    const pf::Point nearestInBox(std::clamp(p.x, (*box)[0], (*box)[2]),
                                 std::clamp(p.y, (*box)[1], (*box)[3]));
    if ((double(outsideX) > horizontalDistance && double(outsideY) > verticalDistance) ||
        distanceBetween(nearestInBox, p) > distanceBetween(lastSnappedPoint, p))
        return false;
    double dx = horizontalDistance;
    double dy = verticalDistance;
    std::optional<pf::Point> xVertex, yVertex;
    for (const pf::Point& v : verticesFromShape()) {
        if (distanceBetween(v, p) > distanceBetween(lastSnappedPoint, p))
            continue;
        // Each axis distance is taken in single precision, then compared widened.
        const double ax = double(std::fabs(v.x - p.x));
        const double ay = double(std::fabs(v.y - p.y));
        if (ax <= dx) {
            dx = ax;
            xVertex = v;
            lastSnappedPoint = v;
        }
        if (ay <= dy) {
            dy = ay;
            yVertex = v;
            lastSnappedPoint = v;
        }
    }
    const bool snapsX = xVertex && dx < horizontalDistance;
    const bool snapsY = yVertex && dy < verticalDistance;
    if (snapsX)
        point.x = xVertex->x;
    if (snapsY)
        point.y = yVertex->y;
    if (snapsX) {
        horizontalDistance = dx;
        horizontalGeometry = guideLine(*xVertex, point);
    }
    if (snapsY) {
        verticalDistance = dy;
        verticalGeometry = guideLine(*yVertex, point);
    }
    return snapsX || snapsY;
}
