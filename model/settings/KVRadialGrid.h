// KVRadialGrid: a grid of concentric rings crossed by rays at equal angles.
#pragma once

#include "model/settings/KVGrid.h"

// Node (i, k) is ring i on ray k. Angles are measured from the +x axis towards +y, which on the
// y-down page turns clockwise on screen.
class KVRadialGrid : public KVGrid {
public:
    // The grid manager passes only a finite, positive ring step and at least one ray.
    KVRadialGrid(double radiusStep, int divisions)
        : _radiusStep(radiusStep), _divisions(divisions) {}

    // The point at radius radiusStep · sign(i)|i|^e on ray k (angle 2π k / divisions).
    void nodeToPoint(int i, int k, EUPoint2d& point) const override;
    // u = ring coordinate (radius / radiusStep through the signed root); v = the angle in
    // [0, 2π) as a fraction of the turn times the divisions. At the origin the angle is 0.
    void pointToNode(const EUPoint2d& point, double* u, double* v) const override;
    // Rings 0 to floor(ring coordinate of (max |x|, max |y|)) + 1; rays 0 to divisions (the last
    // one coincides with ray 0).
    bool nodeRange(const EUPoint2d& first, const EUPoint2d& opposite, int& iMin, int& iMax,
                   int& jMin, int& jMax) const override;

    double radiusStep() const { return _radiusStep; }
    int divisions() const { return _divisions; }

private:
    double _radiusStep;
    int _divisions;
    double _exponent = 1.0; // spacing exponent; 1 keeps the rings even
};
