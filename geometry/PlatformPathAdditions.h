// Operations on the platform path that KVBezierPath also has: closed copy, containment, bounds.
#pragma once

#include "platform/graphics/PathDrawingMode.h"
#include "platform/graphics/PointD.h"
#include "platform/graphics/Rect.h"

#include <memory>
#include <vector>

namespace pf {
class PlatformPath;
}

// A new path of the same elements with its last subpath closed once more, whether it ended open
// or not (so stroking it draws the segment back to the start); default line settings. Nothing
// for a path without elements.
std::unique_ptr<const pf::PlatformPath> quartzPath(const pf::PlatformPath& path);

// True when `point` (user space of the current graphics context) lies inside what `forMode`
// would draw of the path's quartzPath: the fill under the mode's rule, the stroke under the
// context's line settings, or either. False without a current context or for an empty path.
// The context's path and state are left as they were.
bool pathContainsPoint(const pf::PlatformPath& path, pf::PointD point, pf::PathDrawingMode forMode);

// The box of the points the flattened path reaches by a line or a close (a close counts the point
// of the element before it); move points are not counted. Origin (+inf, +inf) and size
// (-inf, -inf) when no point counts.
pf::Rect computeBounds(const pf::PlatformPath& path);

// True when any element is a close path (an empty path is not closed).
bool isClosed(const pf::PlatformPath& path);

// Appends other's elements except a move at index 0, so that it continues the current subpath of
// `path`; later moves are appended. Like lineTo, throws std::logic_error when `path` is empty and
// other goes on with a line or curve.
void appendBezierPathRemovingInitialMoveToPoint(pf::PlatformPath& path,
                                                const pf::PlatformPath& other);

// The same outline with every close replaced by a line to its subpath's start; default settings.
pf::PlatformPath bezierPathOpen(const pf::PlatformPath& path);

// One open path per subpath that draws something; consecutive moves stay in the path they start.
std::vector<pf::PlatformPath> arrayOfBezierSubPath(const pf::PlatformPath& path);
