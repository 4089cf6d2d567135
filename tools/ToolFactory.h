// The tools a canvas gets from this layer.
#pragma once

#include "canvas/CanvasTools.h"

namespace pw {

class ToolDocument;

// Makes the tools built so far for a canvas of `document` (which outlives the canvas); the
// canvas fills the other places with stand-ins.
CanvasToolFactory canvasToolFactory(ToolDocument& document);

} // namespace pw
