// The outline of a regular polygon or star in a box, computed in single precision.
#pragma once

#include "geometry/KVBezierPath.h"

#include "platform/graphics/Size.h"

namespace pw {

// A closed outline of vertices at the angles 0, step, 2 step, ... (step = 2 pi / vertexCount,
// accumulated by float addition while below 2 pi, so a last vertex may repeat the first), the
// radius alternating 1 and `innerRadius` from 1 on: the vertex at angle a is
// ((sin a x radius / 2 + 0.5) w, (-cos a x radius / 2 + 0.5) h), starting at the middle of the
// box's edge y = 0 and running towards increasing x. The outline is then fitted to the box:
// scaled by the box over its bounds (an axis whose bounds or box has no finite, non-zero
// extent scales by 1), then moved by minus the unscaled bounds origin. A box axis that is not
// finite counts as 0. `vertexCount` must lie in 1..2000: callers clamp their counts.
KVBezierPath regularOutline(int vertexCount, float innerRadius, pf::Size box);

} // namespace pw
