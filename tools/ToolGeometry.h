// Snapping geometry the tools share.
#pragma once

#include "platform/graphics/Point.h"

namespace pw {

// The point on the nearest of the lines through `from` at a multiple of 45 degrees, as far
// from `from` as `to` is; `angle` receives the line's label (0, 90, -45 or 45). Ties keep the
// earlier of horizontal, vertical, falling and rising diagonal. Coinciding points answer `from`
// with the label 0.
pf::Point findNearest45DegreesSnap(pf::Point from, pf::Point to, double& angle);

// The turn `angle` (radians, at least 0) pulled onto a multiple of `step` when it lies within 5
// degrees of one; otherwise unchanged. A step that is not a positive finite number snaps nothing.
double snappedRotationAngle(double angle, double step);

} // namespace pw
