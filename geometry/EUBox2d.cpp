// Whether a line separates the corners of a box.
#include "geometry/EUBox2d.h"

#include "geometry/EULine2d.h"

// Tests the signed distances of the corners to the line for opposite signs.
bool EUBox2d::crossesLine(const EULine2d& line) const {
    // Diagonal corners come first, so a line parting them is settled after two distances.
    const EUPoint2d corners[4] = {_min, _max, EUPoint2d(_max._x, _min._y),
                                  EUPoint2d(_min._x, _max._y)};
    bool left = false;
    bool right = false;
    for (const EUPoint2d& corner : corners) {
        const double side = euSignedDistancePointToLine(corner, line);
        // A distance of 0 sets neither flag: 0, 2, 2, 0 leaves `right` false.
        left = left || side > 0.0;
        right = right || side < 0.0;
        if (left && right)
            return true;
    }
    return false;
}
