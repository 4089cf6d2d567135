// Distances, projections and lengths of one straight or cubic piece of a path's outline.
#include "geometry/PathPiece.h"

#include "geometry/EUBox2d.h"

#include <algorithm>
#include <cmath>

double PathPiece::distanceTo(const EUPoint2d& point) const {
    return isCurve ? euDistancePointToCubic(point, cubic) : euDistancePointToSegment(point, segment);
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
    EUBox2d box;
    if (isCurve)
        cubic.controlBox(box);
    else
        segment.box(box);
    const double dx = std::max({box._min._x - point._x, 0.0, point._x - box._max._x});
    const double dy = std::max({box._min._y - point._y, 0.0, point._y - box._max._y});
    // Shrunk by a hair so that rounding in the exact distance can never make the bound exceed it.
    return std::hypot(dx, dy) * (1.0 - 1e-12);
}

double PathPiece::length() const { return isCurve ? cubic.length() : segment.length(); }
