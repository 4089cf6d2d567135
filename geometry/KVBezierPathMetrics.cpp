// KVBezierPath: arc lengths, evaluation at a length, crossings, end points, cleaned copies.
#include "geometry/KVBezierPath.h"

#include "geometry/EULine2d.h"
#include "geometry/PathPiece.h"
#include "geometry/PathSubpaths.h"

namespace {

// The piece that takes arc length `length`, walking lines and curves only, with the point there
// and the direction (a line's unit vector, a curve's first derivative).
bool evaluateAt(const KVBezierPath& path, double length, EUPoint2d& point, EUVector2d& direction) {
    // No piece takes a length below 0 (or NaN): answer before measuring every curve.
    if (!(length >= 0.0))
        return false;
    double walked = 0.0;
    bool found = false;
    pw::forEachPathPiece(path, pw::ClosingPiece::None, [&](const pw::PathPiece& piece) {
        // A curve is measured once: its length and intervals also serve the inverse.
        int intervals = 0;
        const double pieceLength =
            piece.isCurve ? piece.cubic.lengthWithIntervals(intervals) : piece.segment.length();
        if (walked <= length && length < walked + pieceLength) {
            if (piece.isCurve) {
                const double t =
                    piece.cubic.parameterAtLength(length - walked, pieceLength, intervals);
                piece.cubic.pointAt(t, point);
                piece.cubic.derivativeAt(t, direction);
            } else {
                const double t = piece.segment.parameterAtLength(length - walked);
                piece.segment.pointAt(t, point);
                direction.setDirection(piece.segment.start(), piece.segment.end());
            }
            found = true;
            return true;
        }
        walked += pieceLength;
        return false;
    });
    return found;
}

} // namespace

bool KVBezierPath::evaluatePathAtLength(double length, pf::Point& computePoint) const {
    pf::Point direction;
    return evaluatePathAtLength(length, computePoint, direction);
}

bool KVBezierPath::evaluatePathAtLength(double length, pf::Point& computePoint,
                                        pf::Point& direction) const {
    EUPoint2d point;
    EUVector2d vector;
    if (!evaluateAt(*this, length, point, vector))
        return false;
    computePoint = euPointToNSPoint(point);
    direction = euPointToNSPoint(EUPoint2d(vector));
    return true;
}

bool KVBezierPath::evaluatePathAtLength(double length, pf::Point& computePoint,
                                        double& angle) const {
    pf::Point direction;
    if (!evaluatePathAtLength(length, computePoint, direction))
        return false;
    angle = EUVector2d::angle(EUVector2d(1.0, 0.0), EUVector2d(direction.x, direction.y),
                              kEUAngleCounterClockwise);
    return true;
}

double KVBezierPath::length() const {
    double total = 0.0;
    pw::forEachPathPiece(*this, pw::ClosingPiece::UnlessCoincident,
                         [&](const pw::PathPiece& piece) {
                             total += piece.length();
                             return false;
                         });
    return total;
}

std::vector<pf::Point> KVBezierPath::intersectWithLinePoint(pf::Point point,
                                                            pf::Point vector) const {
    const EULine2d line(euPointFromNSPoint(point), EUVector2d(vector.x, vector.y));
    std::vector<pf::Point> crossings;
    pw::Point2dArray found;
    pw::forEachPathPiece(*this, pw::ClosingPiece::Always, [&](const pw::PathPiece& piece) {
        found.clear();
        if (piece.isCurve) {
            line.intersectCubic(piece.cubic, found);
        } else {
            EUPoint2d crossing;
            if (line.intersectSegment(piece.segment, crossing))
                found.push_back(crossing);
        }
        for (const EUPoint2d& p : found)
            crossings.push_back(euPointToNSPoint(p));
        return false;
    });
    return crossings;
}

double KVBezierPath::projectPointOnPathAndComputeLength(pf::Point point) const {
    // Lengths are the costly part, and only those of the pieces up to the nearest one count.
    const pw::PathProjection nearest = pw::projectOntoOutline(
        *this, pw::ClosingPiece::UnlessCoincident, euPointFromNSPoint(point));
    if (nearest.piece < 0)
        return 0.0;
    double walked = 0.0;
    double result = 0.0;
    int pieceIndex = 0;
    pw::forEachPathPiece(*this, pw::ClosingPiece::UnlessCoincident,
                         [&](const pw::PathPiece& piece) {
                             const double pieceLength = piece.length();
                             if (pieceIndex++ == nearest.piece) {
                                 result = walked + nearest.parameter * pieceLength;
                                 return true;
                             }
                             walked += pieceLength;
                             return false;
                         });
    return result;
}

pf::Point KVBezierPath::endPoint() const {
    // After a close the current point is the subpath's start, never an unset point.
    return isEmpty() ? pf::ZeroPoint : currentPoint();
}

pf::Point KVBezierPath::startPoint() const {
    if (!isEmpty() && _pathElements.front().type == KVMoveToElement)
        return _pathElements.front().points[0];
    return pf::ZeroPoint;
}

KVBezierPath KVBezierPath::bezierByRemovingRedundantPathElements(const KVBezierPath& path) {
    std::vector<KVPathElement> kept;
    kept.reserve(path._pathElements.size());
    bool afterMove = false;
    pf::Point movePoint;
    for (const KVPathElement& element : path._pathElements) {
        switch (element.type) {
        case KVMoveToElement:
            kept.push_back(element);
            afterMove = true;
            movePoint = element.points[0];
            break;
        case KVLineToElement:
        case KVCurveToElement: {
            const pf::Point end =
                element.type == KVLineToElement ? element.points[0] : element.points[2];
            // Only the first piece of a subpath can be degenerate here; a close between them
            // does not end the comparison with the move.
            if (!afterMove || nsPointsCoincide(end, movePoint) == 0.0)
                kept.push_back(element);
            afterMove = false;
            break;
        }
        case KVClosePathElement:
            kept.push_back(element);
            break;
        }
    }
    while (!kept.empty() && kept.back().type == KVMoveToElement)
        kept.pop_back();

    // Replayed through the building operations, so that moves left next to each other merge.
    KVBezierPath keptPath;
    for (const KVPathElement& element : kept)
        keptPath.appendElement(element);
    KVBezierPath result;
    result.appendBezierPath(keptPath);
    result.setWindingRule(path.windingRule());
    return result;
}

std::vector<KVBezierPath> KVBezierPath::arrayOfBezierSubPath(const KVBezierPath& path) {
    return pw::PathSubpaths<KVBezierPath>::split(path);
}

KVBezierPath KVBezierPath::bezierPathOpen(const KVBezierPath& path) {
    return pw::PathSubpaths<KVBezierPath>::opened(path);
}
