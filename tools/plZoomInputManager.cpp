/*
 * Turns the framework's press gestures into zoom calls on the canvas: a click becomes one step, a
 * drag an area. The Option state reaches the tool by two paths. Pointer moves and key changes feed
 * a cached flag that only picks the cursor, while a click reads the modifier passed with it, so
 * the zoom direction doesn't depend on the cached flag.
 */
#include "tools/plZoomInputManager.h"

#include "tools/StatusBarDecoration.h"
#include "tools/ToolCursors.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"
#include "canvas/kvViewport.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Localization.h"

plZoomInputManager::plZoomInputManager(pw::ToolCanvas& view, pw::ToolDocument& document)
    : plGenericSelect(view, document) {}

pf::Point plZoomInputManager::convertPointToViewAndSnap(const pf::InputEvent& event) {
    return convertPointToDocument(event);
}

void plZoomInputManager::setZoomOut(bool zoomOut, pw::ToolCanvas& view) {
    // Pointer moves arrive constantly, so the cursor rectangles are invalidated only when the
    // state really flips.
    if (zoomOut == _zoomOut)
        return;
    // Stored before the invalidation, because resetCursorRectsOverlay reads this flag to choose
    // the cursor.
    _zoomOut = zoomOut;
    view.invalidateCursorRectsOverlay();
}

void plZoomInputManager::mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    setZoomOut((event.modifierFlags() & pf::OptionKeyMask) != 0, viewport);
    plGenericSelect::mouseMoved(event, viewport);
}

void plZoomInputManager::flagsChanged(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    plGenericSelect::flagsChanged(event, viewport);
    setZoomOut((event.modifierFlags() & pf::OptionKeyMask) != 0, viewport);
}

// Outside the canvas the overlay has no rectangle, so the pointer is the arrow there.
void plZoomInputManager::resetCursorRectsOverlay(kvOverlay& overlay) {
    overlay.discardCursorRects();
    overlay.addCursorRect(overlay.bounds(), _zoomOut ? pw::zoomOutCursor() : pw::zoomInCursor());
}

void plZoomInputManager::confirmSelectionSingleClick(pw::ToolCanvas& view, pf::Point,
                                                     unsigned modifier) {
    if (modifier & pf::OptionKeyMask)
        view.zoomOut();
    else
        view.zoomIn();
}

void plZoomInputManager::confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned) {
    view.zoomArea(rectangle);
}

pf::AttributedString plZoomInputManager::startStatusBarMessage() {
    return pw::attributedStringDecoratedForStatusBar(
        pf::localizedString("Drag to zoom an area. ⌥ to zoom out."));
}

void plZoomInputManager::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                                         pw::ToolCanvas& view) {
    context.saveGState();
    plGenericSelect::drawRectOverlay(context, rect, view);
    // The drag rectangle is in document coordinates, so the viewport transform must be in place
    // before it is drawn. It is added after the base class has drawn, which therefore still works
    // in the incoming coordinates.
    context.concatCTM(view.viewport().viewportTransform());
    context.setBlendMode(pf::BlendMode::Normal);
    context.setFillColor(pf::Color(0.5f, 0.5f, 0.5f, 0.1f));
    context.fillRect(dragRectangle());
    context.setStrokeColor(pf::Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Any other width would be scaled by the transform above and thicken as the view zooms in.
    context.setLineWidth(0.0);
    context.strokeRect(dragRectangle());
    context.restoreGState();
}
