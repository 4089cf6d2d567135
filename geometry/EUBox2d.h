// An axis-aligned box of the plane.
#pragma once

#include "geometry/EUPoint2d.h"

#include <cfloat>

class EULine2d;

// The default box is empty (min above max on both axes) so that the first added point sets both
// corners.
class EUBox2d {
public:
    EUPoint2d _min{DBL_MAX, DBL_MAX};
    EUPoint2d _max{-DBL_MAX, -DBL_MAX};

    constexpr EUBox2d() = default;

    constexpr const EUPoint2d& min() const { return _min; }
    constexpr const EUPoint2d& max() const { return _max; }

    // The single-point box at the point.
    constexpr void setPoint(const EUPoint2d& p) { _min = _max = p; }
    // Grows the box to hold the point.
    constexpr void addPoint(const EUPoint2d& p) {
        if (p._x < _min._x)
            _min._x = p._x;
        if (p._y < _min._y)
            _min._y = p._y;
        if (p._x > _max._x)
            _max._x = p._x;
        if (p._y > _max._y)
            _max._y = p._y;
    }
    // The box of two points.
    constexpr void setPoints(const EUPoint2d& a, const EUPoint2d& b) {
        setPoint(a);
        addPoint(b);
    }
    constexpr void center(EUPoint2d& output) const { output.setMidpoint(_min, _max); }

    // True unless the boxes are apart on an axis; boxes that share an edge or a corner overlap.
    static constexpr bool overlaps(const EUBox2d& a, const EUBox2d& b) {
        return !(b._min._x > a._max._x || a._min._x > b._max._x || b._min._y > a._max._y ||
                 a._min._y > b._max._y);
    }
    // True when one corner lies strictly left of the line and one strictly right. A line that
    // only touches the box, or a flat box lying on the line, does not cross it.
    bool crossesLine(const EULine2d& line) const;

    friend constexpr bool operator==(const EUBox2d&, const EUBox2d&) = default;
};
