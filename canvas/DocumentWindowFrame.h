// The frame of a document window for its page size on a screen.
#pragma once

#include "platform/graphics/Size.h"

#include <QRect>

namespace pw {

// As tall as `available` (the screen's area left by panels and docks, y down) and as wide as the
// page at that height plus 25 (the page's own width for a landscape page), but at least 850,
// placed 50 from the area's left edge. The frame never leaves the area: a width beyond it is cut
// to it and the frame moved left as far as needed. A page size that is not finite and positive
// gives the minimum width.
QRect documentWindowFrame(pf::Size pageSize, const QRect& available);

} // namespace pw
