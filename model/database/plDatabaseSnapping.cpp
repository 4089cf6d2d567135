// The element database's snapping queries: the nearest bound alignment and border point, the
// selection's border point, alignment with vertices and the point-snap hooks.
#include "model/database/plDatabase.h"

#include "model/elements/plDatabaseElement.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

double distanceBetween(pf::Point a, pf::Point b) {
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

// The guide of an axis that snapped, rebuilt to end at the point as finally written: from the
// vertex the element's guide starts at.
pf::PlatformPath guideTo(const pf::PlatformPath& elementGuide, pf::Point snapped) {
    pf::PlatformPath guide;
    guide.moveTo(elementGuide.elementAt(0).points[0]);
    guide.lineTo(pf::PointD(snapped));
    return guide;
}

// The first of `order` whose `snap(index, made)` answers YES decides; its geometry is kept when
// it made any.
template <typename Snap>
bool firstSnap(const std::vector<int>& order, std::optional<pf::PlatformPath>& geometry,
               Snap snap) {
    for (int i : order) {
        pf::PlatformPath made;
        if (!snap(i, made))
            continue;
        if (!made.isEmpty())
            geometry = std::move(made);
        return true;
    }
    return false;
}

} // namespace

int plDatabase::findBoundAlignmentInDatabase(pf::Point point, pf::Point& convertedPoint,
                                             pf::Point& foundPoint, int* foundElement) const {
    const float g = gravity();
    double bestDistance = std::numeric_limits<double>::max();
    int best = 0, bestIndex = pw::NotFound;
    pf::Point bestConverted, bestFound;
    for (int i : snappableElements(IndexOrder::Descending)) {
        pf::Point converted = convertedPoint;
        pf::Point found = foundPoint;
        const int answer = _database[i]->findBoundAlignment(point, converted, found, g);
        const double d = distanceBetween(converted, point);
        if (answer != 0 && d < bestDistance) {
            bestDistance = d;
            best = answer;
            bestIndex = int(i);
            bestConverted = converted;
            bestFound = found;
        }
    }
    if (best == 0)
        return 0;
    if (foundElement)
        *foundElement = bestIndex;
    convertedPoint = bestConverted;
    foundPoint = bestFound;
    return best;
}

int plDatabase::findBorderOrEdgePointInDatabase(pf::Point point, pf::Point& convertedPoint,
                                                int* foundElement) const {
    const float g = gravity();
    double bestDistance = std::numeric_limits<double>::max();
    int best = 0, bestIndex = pw::NotFound;
    pf::Point bestConverted;
    for (int i : snappableElements(IndexOrder::Descending)) {
        pf::Point converted = convertedPoint;
        const int answer = _database[i]->findBorderOrEdgePointInSelection(point, converted, g);
        const double d = distanceBetween(converted, point);
        if (answer != 0 && d < bestDistance) {
            bestDistance = d;
            best = answer;
            bestIndex = int(i);
            bestConverted = converted;
        }
    }
    if (best == 0)
        return 0;
    if (foundElement)
        *foundElement = bestIndex;
    convertedPoint = bestConverted;
    return best;
}

int plDatabase::findBorderOrEdgePointInSelection(pf::Point point, pf::Point& convertedPoint,
                                                 int* foundElement) const {
    const float g = gravity();
    for (int index : _selectedElements) {
        if (index < 0 || size_t(index) >= _database.size())
            continue;
        pf::Point converted = convertedPoint;
        const int answer =
            _database[size_t(index)]->findBorderOrEdgePointInSelection(point, converted, g);
        if (answer == 0)
            continue;
        convertedPoint = converted;
        if (foundElement)
            *foundElement = index;
        return answer;
    }
    return 0;
}

bool plDatabase::snapAlignPoint(pf::Point& point, std::optional<pf::PlatformPath>& geometry) const {
    // An element snaps an axis only to a vertex strictly nearer than the distance it is given.
    // Starting just above the gravity lets a vertex at exactly the gravity snap.
    const double bound = std::nextafter(double(gravity()), std::numeric_limits<double>::infinity());
    double horizontalDistance = bound, verticalDistance = bound;
    pf::PlatformPath horizontalGuide, verticalGuide;
    pf::Point lastSnappedPoint(FLT_MAX, FLT_MAX);
    std::optional<float> x, y;
    for (int i : snappableElements(IndexOrder::Ascending)) {
        // Every element measures from the point as given: a point already moved by one element
        // would let the next pull it farther, out of the gravity.
        pf::Point candidate = point;
        const double dx = horizontalDistance, dy = verticalDistance;
        if (!_database[i]->snapAlignPoint(candidate, verticalGuide, horizontalGuide,
                                          verticalDistance, horizontalDistance, lastSnappedPoint))
            continue;
        if (horizontalDistance < dx)
            x = candidate.x;
        if (verticalDistance < dy)
            y = candidate.y;
    }
    if (!x && !y)
        return false;
    if (x)
        point.x = *x;
    if (y)
        point.y = *y;
    if (!geometry)
        geometry.emplace();
    if (x)
        geometry->appendPath(guideTo(horizontalGuide, point));
    if (y)
        geometry->appendPath(guideTo(verticalGuide, point));
    return true;
}

bool plDatabase::snapPointOnEdgeAndGenerateGeometry(
    pf::Point& point, std::optional<pf::PlatformPath>& geometry) const {
    return firstSnap(snappableElements(IndexOrder::Ascending), geometry,
                     [&](int i, pf::PlatformPath& made) {
                         return _database[i]->snapPointOnEdgeAndGenerateGeometry(point, made);
                     });
}

bool plDatabase::snapPointAndGenerateGeometry(pf::Point& point,
                                              std::optional<pf::PlatformPath>& geometry) const {
    return firstSnap(snappableElements(IndexOrder::Ascending), geometry,
                     [&](int i, pf::PlatformPath& made) {
                         return _database[i]->snapPointAndGenerateGeometry(point, made);
                     });
}
