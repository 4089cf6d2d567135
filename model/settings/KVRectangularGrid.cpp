// Node mappings of the rectangular grid.
#include "model/settings/KVRectangularGrid.h"

void KVRectangularGrid::nodeToPoint(int i, int j, EUPoint2d& point) const {
    point.set(signedPower(i, _exponent) * _stepX, signedPower(j, _exponent) * _stepY);
}

// Divides by the steps unchecked, so they must not be zero. Passing null for one output lets a
// caller ask for a single coordinate.
void KVRectangularGrid::pointToNode(const EUPoint2d& point, double* u, double* v) const {
    if (u)
        *u = signedRoot(point._x / _stepX, _exponent);
    if (v)
        *v = signedRoot(point._y / _stepY, _exponent);
}

bool KVRectangularGrid::nodeRange(const EUPoint2d& first, const EUPoint2d& opposite, int& iMin,
                                  int& iMax, int& jMin, int& jMax) const {
    double ua = 0.0, va = 0.0, ub = 0.0, vb = 0.0;
    pointToNode(first, &ua, &va);
    pointToNode(opposite, &ub, &vb);
    const auto i0 = floorIndex(ua), i1 = floorIndex(ub), j0 = floorIndex(va), j1 = floorIndex(vb);
    if (!i0 || !i1 || !j0 || !j1)
        return false;
    iMin = *i0;
    // The extra line closes the last cell: with a step of 10, x from 12 to 38 gives u from 1.2 to
    // 3.8 and indices 1 to 4, the lines at 10 to 40. Because of the floor, x = -5 starts at index
    // -1.
    iMax = *i1 + 1;
    jMin = *j0;
    jMax = *j1 + 1;
    return true;
}
