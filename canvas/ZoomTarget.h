// ZoomTarget: the canvas's zoom as the zoom button sees it.
#pragma once

namespace pw {

// Implemented by the canvas's zoom (CanvasZoom).
class ZoomTarget {
public:
    virtual ~ZoomTarget() = default;
    // Sets the view's scale (1 shows the drawing at its size); the view then reports the scale
    // it took to the zoom button with setScaleString.
    virtual void zoom(float scale) = 0;
};

} // namespace pw
