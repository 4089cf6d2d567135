// KVGrid: the geometry of a document grid — node points, node coordinates, covering index ranges
// and the nearest node.
#pragma once

#include "geometry/EUPoint2d.h"

#include <optional>

// Grid coordinates are document units measured from the grid origin, y down the page. A node is
// named by two integer indices (i, j); a point has fractional node coordinates (u, v).
//
// Indices are ints: wherever a point's node coordinates would not fit (a huge point, a tiny
// step, a NaN), the operations that need indices answer false and give nothing, so callers draw
// no grid and snap nothing rather than cast out of range.
class KVGrid {
public:
    virtual ~KVGrid() = default;

    // The point of node (i, j).
    virtual void nodeToPoint(int i, int j, EUPoint2d& point) const = 0;
    // The fractional node coordinates of `point`; a null output is skipped.
    virtual void pointToNode(const EUPoint2d& point, double* u, double* v) const = 0;
    // The inclusive index ranges whose lines cover the rectangle from `first` (its smaller x and
    // y) to `opposite`. False, the outputs untouched, when an index would not fit an int with
    // room for one more step.
    virtual bool nodeRange(const EUPoint2d& first, const EUPoint2d& opposite, int& iMin, int& iMax,
                           int& jMin, int& jMax) const = 0;

    // The node nearest to `point` among the four around it, visited (i, j), (i + 1, j),
    // (i, j + 1), (i + 1, j + 1); on equal distances the earlier wins. Writes the outputs that
    // are given and answers true; false, writing nothing, when the indices would not fit.
    bool snapToNode(const EUPoint2d& point, int* i, int* j, EUPoint2d* node) const;

protected:
    // floor(x) as an int when it lies strictly inside the int range (so that one step either way
    // still fits); none for NaN, infinities and anything beyond.
    static std::optional<int> floorIndex(double x);
    // sign(i) |i|^e and sign(t) |t|^(1/e): the spacing exponent's mappings of an index and a
    // coordinate. With e = 1 both are exact identities.
    static double signedPower(double i, double exponent);
    static double signedRoot(double t, double exponent);
};
