// The document window's frame from the page size.
#include "canvas/DocumentWindowFrame.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

constexpr double MinimumWidth = 850.0;
constexpr double ExtraWidth = 25.0;
constexpr int LeftOffset = 50;

} // namespace

QRect documentWindowFrame(pf::Size pageSize, const QRect& available) {
    const double w = pageSize.width;
    const double h = pageSize.height;
    double width = MinimumWidth;
    // Letter portrait, 612 by 792, on an area 1400 high gives 1081.8 + 25, rounded to 1107.
    if (std::isfinite(w) && std::isfinite(h) && w > 0.0 && h > 0.0)
        width = std::max(MinimumWidth, (h > w ? available.height() * w / h : w) + ExtraWidth);
    // The cap at 1e6 keeps a huge page width within int before it is cut to the area.
    const int frameWidth = std::min(int(std::lround(std::min(width, 1e6))), available.width());
    // With 880 available and a frame of 850, the left offset shrinks from 50 to 30.
    const int left =
        available.x() + std::clamp(LeftOffset, 0, std::max(0, available.width() - frameWidth));
    return {left, available.y(), frameWidth, available.height()};
}

} // namespace pw
