// What the canvas and its viewport need of a ruler beside the canvas.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Point.h"

namespace pw {

class CanvasRuler {
public:
    virtual ~CanvasRuler() = default;

    // 1 vertical, 0 horizontal.
    virtual void setOrientation(int orientation) = 0;
    // The document-to-view transform of the canvas, after every change of the viewport.
    virtual void setViewportTransformation(const pf::AffineTransform& transform) = 0;
    // The pointer's position in document coordinates.
    virtual void setMouseCursor(pf::Point point) = 0;
    virtual void setNeedsDisplay(bool flag) = 0;
};

} // namespace pw
