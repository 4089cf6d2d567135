// Contour arrays: closed polylines in platform points, combined by the even-odd rule.
#pragma once

#include "platform/graphics/Point.h"

#include <vector>

namespace pw {

// One closed polyline: the last point joins the first, and the first is not repeated at the end.
using Contour = std::vector<pf::Point>;

// One outline set, every contour in the same coordinate space. A point lies inside the set when
// it lies inside an odd number of its contours, so a contour inside another is a hole whatever
// its direction. The order of the contours carries no meaning. A contour adds area only with
// at least three vertices that do not all lie on one horizontal line.
using ContourArray = std::vector<Contour>;

} // namespace pw
