// CanvasServices: what the model asks of the canvas that shows its drawing.
#pragma once

namespace pw {

// The canvas implements this; tests hand a fake that records the calls. Not owned.
class CanvasServices {
public:
    virtual ~CanvasServices() = default;

    // Marks the whole canvas for redrawing (false: nothing to redraw).
    virtual void setNeedsDisplay(bool needsDisplay) = 0;
    // The scrolling area becomes the database's bounds united with the page, and the scrollers
    // follow.
    virtual void updateViewbounds() = 0;
};

} // namespace pw
