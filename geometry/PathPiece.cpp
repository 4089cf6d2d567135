// Distances, projections and lengths of one straight or cubic piece of a path's outline.
#include "geometry/PathPiece.h"

#include <algorithm>
#include <cmath>

namespace pw {

double PathPiece::distanceTo(const EUPoint2d& point) const {
    return isCurve ? euDistancePointToCubic(point, cubic)
                   : euDistancePointToSegment(point, segment);
}

void PathPiece::project(const EUPoint2d& point, EUPoint2d& nearest, double& parameter,
                        double& distance) const {
    if (isCurve) {
        cubic.project(point, nullptr, &nearest, &parameter, &distance);
        return;
    }
    euClosestPointOnSegment(point, segment, nearest);
    parameter = segment.parameterOfPoint(nearest);
    distance = euDistancePointToSegment(point, segment);
}

double PathPiece::distanceBoundTo(const EUPoint2d& point) const {
    double minX, minY, maxX, maxY;
    if (isCurve) {
        minX = std::min({cubic._p0._x, cubic._p1._x, cubic._p2._x, cubic._p3._x});
        maxX = std::max({cubic._p0._x, cubic._p1._x, cubic._p2._x, cubic._p3._x});
        minY = std::min({cubic._p0._y, cubic._p1._y, cubic._p2._y, cubic._p3._y});
        maxY = std::max({cubic._p0._y, cubic._p1._y, cubic._p2._y, cubic._p3._y});
    } else {
        minX = std::min(segment._start._x, segment._end._x);
        maxX = std::max(segment._start._x, segment._end._x);
        minY = std::min(segment._start._y, segment._end._y);
        maxY = std::max(segment._start._y, segment._end._y);
    }
    const double dx = std::max({minX - point._x, 0.0, point._x - maxX});
    const double dy = std::max({minY - point._y, 0.0, point._y - maxY});
    // Widened float coordinates cannot overflow the squares. Shrunk by a hair so that rounding
    // in the exact distance can never leave it below the bound.
    return std::sqrt(dx * dx + dy * dy) * (1.0 - 1e-12);
}

double PathPiece::length() const {
    return isCurve ? cubic.length() : segment.length();
}

PathProjection projectOntoOutline(const KVBezierPath& path, ClosingPiece closing,
                                  const EUPoint2d& point) {
    // Three cheap walks instead of a stored copy of the pieces: the walk costs less than the
    // memory for a large path. First the piece whose box lies nearest, projected before the rest
    // so that the best distance is small from the start.
    int seed = -1;
    double seedBound = DBL_MAX;
    int index = 0;
    forEachPathPiece(path, closing, [&](const PathPiece& piece) {
        const double bound = piece.distanceBoundTo(point);
        if (bound < seedBound) {
            seed = index;
            seedBound = bound;
        }
        ++index;
        return false;
    });

    PathProjection best;
    auto consider = [&](const PathPiece& piece, int at) {
        EUPoint2d nearest;
        double parameter = 0.0;
        double distance = 0.0;
        piece.project(point, nearest, parameter, distance);
        if (distance < best.distance || (distance == best.distance && at < best.piece))
            best = {at, nearest, parameter, distance};
    };
    index = 0;
    if (seed >= 0) {
        forEachPathPiece(path, closing, [&](const PathPiece& piece) {
            if (index++ < seed)
                return false;
            consider(piece, seed);
            return true;
        });
    }
    index = 0;
    forEachPathPiece(path, closing, [&](const PathPiece& piece) {
        const int at = index++;
        if (at == seed)
            return false;
        // A piece can only win by coming nearer, or as near and earlier.
        const double bound = piece.distanceBoundTo(point);
        if (bound > best.distance || (bound == best.distance && at > best.piece))
            return false;
        consider(piece, at);
        return false;
    });
    return best;
}

} // namespace pw
