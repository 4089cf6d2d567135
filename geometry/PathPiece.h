// A KVBezierPath's outline as a walk of straight and cubic pieces in double precision.
#pragma once

#include "geometry/EUCubicBezier2d.h"
#include "geometry/EUSegment2d.h"
#include "geometry/KVBezierPath.h"

#include <cfloat>

namespace pw {

// One drawn piece: the segment from the current point to a line's point (or to the subpath's
// start for a closing piece), or the cubic from the current point through a curve's points.
struct PathPiece {
    bool isCurve = false;
    EUSegment2d segment;
    EUCubicBezier2d cubic;

    // Distance from the point to the piece (to the cubic: as its projection finds it).
    double distanceTo(const EUPoint2d& point) const;
    // The point of the piece nearest to `point`, its parameter on the piece (for a segment the
    // fraction of its length) and its distance.
    void project(const EUPoint2d& point, EUPoint2d& nearest, double& parameter,
                 double& distance) const;
    // A lower bound of distanceTo: the distance to the box of the piece's control points, which
    // holds the piece. Lets a query skip a piece that cannot be nearer than what it has.
    double distanceBoundTo(const EUPoint2d& point) const;
    double length() const;
};

// Which piece a close path adds.
enum class ClosingPiece {
    None,             // none: the walk only returns to the subpath's start
    UnlessCoincident, // the closing segment, unless its ends lie within 0.01 of each other
    Always,           // the closing segment, even when it has no length
};

// Walks the elements in order with the current point and the start of the current subpath (both
// the origin before the first element): a move sets both and measures nothing; a line or curve is
// a piece from the current point; a close adds the piece `closing` says and returns the current
// point to the subpath's start. Element types outside 0..3 are skipped. `visit(piece)` returns
// true to end the walk early.
template <class Visitor>
void forEachPathPiece(const KVBezierPath& path, ClosingPiece closing, Visitor&& visit) {
    pf::Point current;
    pf::Point subpathStart;
    PathPiece piece;
    for (const KVPathElement& element : path.elements()) {
        switch (element.type) {
        case KVMoveToElement:
            current = subpathStart = element.points[0];
            continue;
        case KVLineToElement:
            piece.isCurve = false;
            piece.segment.set(euPointFromNSPoint(current), euPointFromNSPoint(element.points[0]));
            current = element.points[0];
            break;
        case KVCurveToElement:
            piece.isCurve = true;
            piece.cubic.set(euPointFromNSPoint(current), euPointFromNSPoint(element.points[0]),
                            euPointFromNSPoint(element.points[1]),
                            euPointFromNSPoint(element.points[2]));
            current = element.points[2];
            break;
        case KVClosePathElement: {
            const bool adds =
                closing == ClosingPiece::Always || (closing == ClosingPiece::UnlessCoincident &&
                                                    nsPointsCoincide(current, subpathStart) == 0.0);
            const pf::Point from = current;
            current = subpathStart;
            if (!adds)
                continue;
            piece.isCurve = false;
            piece.segment.set(euPointFromNSPoint(from), euPointFromNSPoint(subpathStart));
            break;
        }
        default:
            continue;
        }
        if (visit(static_cast<const PathPiece&>(piece)))
            return;
    }
}

// The outline point nearest to a point: the index of its piece in walk order (-1 when the path
// draws nothing), the point, its parameter on the piece and its distance.
struct PathProjection {
    int piece = -1;
    EUPoint2d point{0.0, 0.0};
    double parameter = 0.0;
    double distance = DBL_MAX;
};

// The nearest point over the pieces that `closing` gives, the earliest piece winning a tie.
// Projects the piece whose control box lies nearest first, so that the box bound can skip most
// others.
PathProjection projectOntoOutline(const KVBezierPath& path, ClosingPiece closing,
                                  const EUPoint2d& point);

} // namespace pw
