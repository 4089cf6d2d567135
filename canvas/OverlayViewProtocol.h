// OverlayViewProtocol: what the overlay hands on to the view it lies over.
#pragma once

#include "platform/events/InputEvent.h"
#include "platform/graphics/Rect.h"

class kvOverlay;
class QMenu;

namespace pf {
class GraphicsContext;
}

// Events arrive in the view's coordinates (y down). The move handlers are the arrow keys, with
// Shift the "AndModifySelection" ones.
class OverlayViewProtocol {
public:
    virtual ~OverlayViewProtocol() = default;

    virtual void moveRightAndModifySelection() = 0;
    virtual void moveLeftAndModifySelection() = 0;
    virtual void moveDownAndModifySelection() = 0;
    virtual void moveUpAndModifySelection() = 0;
    virtual void moveRight() = 0;
    virtual void moveLeft() = 0;
    virtual void moveUp() = 0;
    virtual void moveDown() = 0;
    virtual void mouseMoved(const pf::InputEvent& event) = 0;
    virtual void keyUp(const pf::InputEvent& event) = 0;
    virtual void scrollWheel(const pf::InputEvent& event) = 0;
    virtual void resetCursorRectsOverlay(kvOverlay& overlay) = 0;
    virtual void flagsChanged(const pf::InputEvent& event) = 0;
    virtual void mouseUp(const pf::InputEvent& event) = 0;
    virtual void mouseDown(const pf::InputEvent& event) = 0;
    // Draws the overlay's contents over `rect` (view coordinates) into a cleared context.
    virtual void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect) = 0;
    // The context menu for a right press (or the menu key), or nullptr for none.
    virtual QMenu* menu(const pf::InputEvent& event) = 0;
};
