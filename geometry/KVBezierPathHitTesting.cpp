// KVBezierPath: hit tests of the outline, the nearest node and the nearest outline point.
#include "geometry/KVBezierPath.h"

#include "geometry/PathPiece.h"

// Tests a point or a rectangle against the path's outline without changing the path. The pick,
// projection and rectangle tests work on the pieces of the outline, including the segment that
// closes a subpath, while the nearest-node search reads the stored elements directly. Points are
// converted to EUPoint2d for the geometry and converted back for the caller. The piece walks stop
// when their callback returns true, so the first hit settles the answer.
bool KVBezierPath::pick(pf::Point point, float withinGravityField) const {
    const EUPoint2d query = euPointFromNSPoint(point);
    const double gravity = withinGravityField;
    bool hit = false;
    pw::forEachPathPiece(*this, pw::ClosingPiece::UnlessCoincident,
                         [&](const pw::PathPiece& piece) {
                             // Projecting onto a cubic is the costly step; its control box is a
                             // cheap lower bound.
                             if (piece.isCurve && piece.distanceBoundTo(query) >= gravity)
                                 return false;
                             // The comparison is strict: a point exactly at the gravity distance
                             // misses, and a gravity of 0 hits nothing.
                             hit = piece.distanceTo(query) < gravity;
                             return hit;
                         });
    return hit;
}

// Measures nodes only, not handles or the outline between nodes; the result is empty when the path
// has no move, line or curve element.
std::optional<pf::Point> KVBezierPath::nearestPathPoint(pf::Point point) const {
    const EUPoint2d query = euPointFromNSPoint(point);
    std::optional<pf::Point> nearest;
    double nearestDistance = 0.0;
    for (const KVPathElement& element : _pathElements) {
        pf::Point node;
        switch (element.type) {
        case KVMoveToElement:
        case KVLineToElement:
            node = element.points[0];
            break;
        case KVCurveToElement:
            // A curve ends at its third point; the first two are handles.
            node = element.points[2];
            break;
        default:
            // A close brings no node of its own, so it skips the distance test below.
            continue;
        }
        const double distance = EUPoint2d::distance(query, euPointFromNSPoint(node));
        // The first node is taken whatever its distance, so the initial 0.0 is never compared.
        // Ties keep the earlier node: distances 5, 3, 3 give the second.
        if (!nearest || distance < nearestDistance) {
            nearest = node;
            nearestDistance = distance;
        }
    }
    return nearest;
}

pf::Point KVBezierPath::projectPointOnPath(pf::Point point) const {
    const pw::PathProjection nearest = pw::projectOntoOutline(
        *this, pw::ClosingPiece::UnlessCoincident, euPointFromNSPoint(point));
    return euPointToNSPoint(nearest.point);
}

// True when the outline meets one of the rectangle's four edges; a path lying wholly within them,
// touching none, gives false.
bool KVBezierPath::inside(pf::Rect rect) const {
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    const double w = rect.size.width;
    const double h = rect.size.height;
    const EUSegment2d edges[4] = {
        {{x, y}, {x, y + h}},
        {{x, y + h}, {x + w, y + h}},
        {{x + w, y + h}, {x + w, y}},
        {{x + w, y}, {x, y}},
    };
    bool crosses = false;
    pw::Point2dArray crossings;
    // Closing segments count as they do for pick: a rubber band that only meets the edge that
    // closes a shape still finds the shape.
    pw::forEachPathPiece(
        *this, pw::ClosingPiece::UnlessCoincident, [&](const pw::PathPiece& piece) {
            for (const EUSegment2d& edge : edges) {
                EUPoint2d crossing;
                // The array is shared by all edges and pieces, so it is emptied before each test;
                // only the count of crossings is used.
                crossings.clear();
                crosses = piece.isCurve
                              ? edge.intersectCubic(piece.cubic, crossings) > 0
                              : EUSegment2d::intersectSegment(piece.segment, edge, crossing) != 0;
                if (crosses)
                    return true;
            }
            return false;
        });
    return crosses;
}
