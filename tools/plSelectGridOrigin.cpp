/*
 * Lets the user pick a point on the page and stores it as the grid's origin. Pointer moves put the
 * snapped position into the inherited drag rectangle, which the overlay reads to place its mark.
 * Clicks and confirmed rectangles both go through snapPoint to setGridOrigin, which turns document
 * coordinates into page fractions.
 */
#include "tools/plSelectGridOrigin.h"

#include "tools/StatusBarDecoration.h"
#include "tools/ToolCursors.h"
#include "tools/ToolDocument.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"
#include "canvas/kvViewport.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/services/Localization.h"

#include <algorithm>

plSelectGridOrigin::plSelectGridOrigin(pw::ToolCanvas& view, pw::ToolDocument& document)
    : plGenericSelect(view, document) {}

void plSelectGridOrigin::mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    // The base call clears the hints and the snap on the next line refills them, so this order
    // keeps the new hints visible.
    plGenericSelect::mouseMoved(event, viewport);
    setDragRectangle(pf::Rect(convertPointToViewAndSnap(event), pf::Size()));
    viewport.setNeedsDisplayOverlay(true);
}

void plSelectGridOrigin::computeDragRectangleFromPoint(pf::Point, pf::Point point, unsigned) {
    setDragRectangle(pf::Rect(point, pf::Size()));
}

void plSelectGridOrigin::confirmSelectionSingleClick(pw::ToolCanvas&, pf::Point point,
                                                     unsigned) {
    setGridOrigin(snapPoint(point));
}

void plSelectGridOrigin::confirmSelection(pw::ToolCanvas&, pf::Rect rectangle, unsigned) {
    // Takes the corner opposite the rectangle's origin; for the zero-size rectangles this tool
    // stores, that is the candidate point itself.
    setGridOrigin(snapPoint(pf::Point(rectangle.origin.x + rectangle.size.width,
                                      rectangle.origin.y + rectangle.size.height)));
}

void plSelectGridOrigin::setGridOrigin(pf::Point point) {
    const pf::Size page = document().documentRect().size;
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones, before anything is divided by it.
    if (!(page.width > 0.0f) || !(page.height > 0.0f))
        return;
    // On a page of 800 by 600, the point (200, 660) gives 0.25 and 1.1, stored as (0.25, 1).
    document().setGridOrigin(pf::Point(std::clamp(point.x / page.width, 0.0f, 1.0f),
                                       std::clamp(point.y / page.height, 0.0f, 1.0f)));
}

void plSelectGridOrigin::keyUp(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    // Other keys stop here and are not passed on, unlike in the base class.
    if (event.keyCode() != pf::KeyCodeEscape)
        return;
    viewport.selectTool(0);
    viewport.setNeedsDisplayOverlay(true);
}

void plSelectGridOrigin::resetCursorRectsOverlay(kvOverlay& overlay) {
    overlay.discardCursorRects();
    overlay.addCursorRect(overlay.bounds(), pw::gridCursor());
}

pf::AttributedString plSelectGridOrigin::startStatusBarMessage() {
    return pw::attributedStringDecoratedForStatusBar(
        pf::localizedString("Click to select new grid origin"));
}

// Radius and line width are fixed in screen pixels, so the mark looks the same at every zoom.
void plSelectGridOrigin::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                                         pw::ToolCanvas& view) {
    plGenericSelect::drawRectOverlay(context, rect, view);
    const float scale = view.viewport().scale();
    // In document units: at scale 2 the radius is 3, which the transform below turns into 6
    // pixels.
    const float r = 2.0f * (3.0f / scale);
    const pf::Rect candidate = dragRectangle();
    // Origin plus size is the same corner that confirmSelection uses, so the mark shows the point
    // that would be taken.
    const float cx = candidate.origin.x + candidate.size.width;
    const float cy = candidate.origin.y + candidate.size.height;
    context.saveGState();
    context.concatCTM(view.viewport().viewportTransform());
    context.setStrokeColor(pf::Color(1.0f, 0.0f, 0.0f, 1.0f));
    context.setLineWidth(1.0 / scale);
    context.strokePath(pf::PlatformPath::oval(pf::Rect(cx - r, cy - r, 2 * r, 2 * r)));
    context.restoreGState();
}
