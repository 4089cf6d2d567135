// Curve fitting on the platform path: cubic chains through point runs, smoothed outlines.
#pragma once

#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/PointD.h"

#include <optional>
#include <span>

// The cubic chain of pw::CurveFitter through the points, within maxError (compared with squared
// distances, see pw::CurveFitter): a move to the first point, then one curve per fitted cubic.
// Nothing for an empty run.
std::optional<pf::PlatformPath> bezierPathPointFit(std::span<const pf::PointD> points,
                                                   double maxError);
// The same for points in single precision, as the drawing tools collect them.
std::optional<pf::PlatformPath> bezierPathPointFitNSArray(std::span<const pf::Point> points,
                                                          double maxError);

// A path of fewer than three elements comes back as it is; otherwise the cubic chain through the
// first point of every move, line and curve (a curve's first control point), in element order.
pf::PlatformPath curveFitPath(const pf::PlatformPath& path, float error);

// The outline with every run of straight segments between corners replaced by fitted curves
// (curveFitPath with `error`); curves, moves and closes are kept. A vertex is a corner when the
// direction turns there by more than cornerAngleThreshold radians, the turn being the raw
// difference of the two directions' atan2 angles (so heading along the negative x axis, a
// wiggle across the angle pi counts as a corner). A segment more than four times as long as
// a neighbour is a straight edge and ends the runs on either side. A run of one segment
// stays straight, so a polygon whose every vertex is a corner keeps its shape, and straight
// edges between flattened curves stay straight. The winding rule is kept.
pf::PlatformPath bezierpathSmartCurveFit(const pf::PlatformPath& path, float error,
                                         float cornerAngleThreshold);
