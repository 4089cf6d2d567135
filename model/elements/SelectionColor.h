// The colour the first selected element's handles and the editors' marks are drawn in.
#pragma once

#include "platform/graphics/Color.h"

namespace pw {

// The application palette's active highlight colour, opaque; a fixed blue without a GUI
// application.
pf::Color alternateSelectedControlColor();

} // namespace pw
