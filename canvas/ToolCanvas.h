// ToolCanvas: what a tool sees of the canvas that hands it its events.
#pragma once

#include "canvas/CanvasGesture.h"

#include "platform/events/InputEvent.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

#include <memory>
#include <vector>

class QCursor;
class kvViewport;
class plHighlightObject;

namespace pf {
class AttributedString;
class GraphicsContext;
} // namespace pf

namespace pw {

// The canvas implements it; tests give tools a fake. Rectangles are in view coordinates.
class ToolCanvas {
public:
    virtual ~ToolCanvas() = default;

    virtual kvViewport& viewport() = 0;
    // The drawing (re-rendered) and the overlay (tool feedback only) are marked out of date.
    virtual void setNeedsDisplay(bool flag) = 0;
    virtual void setNeedsDisplayInRect(const pf::Rect& rect) = 0;
    virtual void setNeedsDisplayOverlay(bool flag) = 0;
    virtual void setNeedsDisplayInRectOverlay(const pf::Rect& rect) = 0;
    virtual void statusbarSetAttributedStringValue(const pf::AttributedString& text) = 0;
    // Tool switching by number, and the return after a gesture that created something.
    virtual void selectTool(int tool) = 0;
    virtual void reselectTool() = 0;
    // The pointer's position in document coordinates, for the rulers' marks.
    virtual void updateRulerCursor(pf::Point point) = 0;
    // Document coordinates of the pointer when the context menu was last asked for.
    virtual pf::Point contextMenuClickedCoordinates() const = 0;
    // A key release the tool does not take goes on to the canvas's parent.
    virtual void keyUpToNextResponder(const pf::InputEvent& event) = 0;
    // Starts a gesture (see CanvasGesture); one that still runs is cancelled first.
    virtual void beginGesture(std::unique_ptr<CanvasGesture> gesture) = 0;
    // A drag moves the selection from now until endMovingSelection: the canvas may keep the
    // rest of the drawing as it is meanwhile. Nothing here.
    virtual void beginMovingSelection() {}
    virtual void endMovingSelection() {}
    // The snap and drag hints the overlay draws (document coordinates), and their drawing into
    // the overlay pass's context.
    virtual std::vector<std::shared_ptr<plHighlightObject>>& highlightDatabase() = 0;
    virtual void drawHighlightDatabase(pf::GraphicsContext& context) = 0;
    // The pointer's shape over the canvas until the next cursor change.
    virtual void setToolCursor(const QCursor& cursor) = 0;
    // Where the pointer is now (view coordinates), for a modifier change with no mouse event.
    virtual pf::Point mouseLocationOutsideOfEventStream() const = 0;
    // (0, 0) and the canvas's size, in view coordinates.
    virtual pf::Rect viewBounds() const = 0;
    // The zoom commands: one step in or out, or the area (document coordinates) filling the view.
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    virtual void zoomArea(const pf::Rect& area) = 0;
    // The tool's cursor rectangles are asked for again (its cursor follows a modifier key).
    virtual void invalidateCursorRectsOverlay() = 0;
};

} // namespace pw
