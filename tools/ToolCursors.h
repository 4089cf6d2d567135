// ToolCursors: the cursors of the zoom and grid-origin tools, drawn in code.
#pragma once

#include <QCursor>

namespace pw {

// A magnifier with a plus ("zoomInCursor.png") or a minus ("zoomOutCursor.png"), hot spot
// (6, 6) at the lens centre. Made once; main thread only.
const QCursor& zoomInCursor();
const QCursor& zoomOutCursor();
// A cross-hair in a circle ("gridCursor.png"), hot spot (8, 8). Made once; main thread only.
const QCursor& gridCursor();

} // namespace pw
