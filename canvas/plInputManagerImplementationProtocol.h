// plInputManagerImplementationProtocol: what every tool implements for the canvas and for the
// press loop of the tool framework.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/services/AttributedString.h"

class kvOverlay;

namespace pf {
class GraphicsContext;
}

namespace pw {
class ToolCanvas;
}

class plInputManagerImplementationProtocol {
public:
    virtual ~plInputManagerImplementationProtocol() = default;

    // A press ended without a drag, at `point` (document coordinates) with the modifier flags.
    virtual void confirmSelectionSingleClick(pw::ToolCanvas& view, pf::Point point,
                                             unsigned modifier) = 0;
    // Adds the tool's cursor rectangles to the overlay.
    virtual void resetCursorRectsOverlay(kvOverlay& overlay) = 0;
    // The rubber band changed.
    virtual void updatedRectangle(pw::ToolCanvas& view) = 0;
    // A drag ended with a rectangle (document coordinates) larger than 1 by 1.
    virtual void confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned modifier) = 0;
    // The status line's text while the tool is current.
    virtual pf::AttributedString startStatusBarMessage() = 0;
    // The tool's feedback over `rect` (view coordinates) of the overlay pass; the context draws
    // in view coordinates, y down.
    virtual void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                                 pw::ToolCanvas& view) = 0;
};
