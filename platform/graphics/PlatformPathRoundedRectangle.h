// Rectangle paths with selectively rounded corners, for view drawing in both deliverables.
#pragma once

#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/Rect.h"

namespace pf {

// Corner mask bits, y up (in a flipped view bit 1 rounds the visually lower left corner).
enum RoundedCorner : int {
    RoundedCornerMinXMaxY = 1,
    RoundedCornerMinXMinY = 2,
    RoundedCornerMaxXMaxY = 4,
    RoundedCornerMaxXMinY = 8,
    RoundedCornerAll = 15,
};

// A closed path round `rect`, counter-clockwise from its min x, min y corner. A corner whose bit
// is set in `corners` is a quarter arc of `cornerRadius` (limited to half the shorter side);
// the others stay square. Mask 0 gives the plain rectangle.
PlatformPath bezierPathWithRoundedRect(const Rect& rect, float cornerRadius,
                                       int corners = RoundedCornerAll);

} // namespace pf
