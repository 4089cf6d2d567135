// The selection tool's cursors: resizing and rotating by handles, and node editing.
#pragma once

class QCursor;

namespace pw {

// The images carry their resource names ("HorizontalResizeCursor.tiff", "RotateSW.tiff",
// "bezierPathMoveCursor.png", ...). The rotate cursors' compass names count north as up the
// y-up page, so each is drawn where its handle appears on the y-down screen: "RotateSW" curls
// round the top-left corner.
enum class SelectionCursor {
    HorizontalResize,
    VerticalResize,
    DiagonalResize45,  // "/": bottom-left and top-right corners
    DiagonalResize135, // "\": top-left and bottom-right corners
    RotateS,
    RotateN,
    RotateE,
    RotateW,
    RotateSW,
    RotateNW,
    RotateSE,
    RotateNE,
    NodeMove,
    NodeAdd,
    NodeRemove,
};

// The cursor, drawn on first use and kept for the life of the process. Main thread only.
const QCursor& selectionCursor(SelectionCursor cursor);

} // namespace pw
