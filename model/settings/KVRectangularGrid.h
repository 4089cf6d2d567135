// KVRectangularGrid: a grid of rectangular cells with its nodes on the lines x = i·stepX and
// y = j·stepY.
#pragma once

#include "model/settings/KVGrid.h"

class KVRectangularGrid : public KVGrid {
public:
    // Steps in document units; the grid manager passes only finite, positive steps.
    KVRectangularGrid(double stepX, double stepY) : _stepX(stepX), _stepY(stepY) {}

    // (sign(i)|i|^e · stepX, sign(j)|j|^e · stepY).
    void nodeToPoint(int i, int j, EUPoint2d& point) const override;
    // u = x / stepX and v = y / stepY through the signed root.
    void pointToNode(const EUPoint2d& point, double* u, double* v) const override;
    // i from floor(u of first) to floor(u of opposite) + 1, j likewise with v.
    bool nodeRange(const EUPoint2d& first, const EUPoint2d& opposite, int& iMin, int& iMax,
                   int& jMin, int& jMax) const override;

    double stepX() const { return _stepX; }
    double stepY() const { return _stepY; }

private:
    double _stepX;
    double _stepY;
    double _exponent = 1.0; // spacing exponent; 1 keeps the cells even
};
