/*
 * Previews a shape while its rectangle is dragged and appends it to the document once the drag is
 * confirmed. The base class supplies the dragged rectangle, and makeShape builds both the preview
 * and the final shape, so the two match in type and style.
 */
#include "tools/PlShapeInputManager.h"

#include "tools/StatusBarDecoration.h"
#include "tools/ToolDocument.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvViewport.h"

#include "model/elements/plDatabaseShape.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Localization.h"
#include "platform/services/UndoManager.h"

PlShapeInputManager::PlShapeInputManager(pw::ToolCanvas& view, pw::ToolDocument& document)
    : plGenericSelect(view, document) {}

std::unique_ptr<plDatabaseShape> PlShapeInputManager::makeShape(pf::Rect rectangle) const {
    return plDatabaseShape::shapeCreate(_type, rectangle, document().defaultAttribute(),
                                        document().elementExtra());
}

// The converted point itself is dropped; the conversion is run for the snapping it does on the
// way.
void PlShapeInputManager::mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    plGenericSelect::mouseMoved(event, viewport);
    (void)convertPointToViewAndSnap(event);
}

void PlShapeInputManager::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                                          pw::ToolCanvas& view) {
    const pf::Rect dragged = dragRectangle();
    // Only a 0 by 0 rectangle is skipped, so a drag that is still flat in one direction already
    // has a preview.
    if (dragged.size.width != 0.0f || dragged.size.height != 0.0f) {
        const std::unique_ptr<plDatabaseShape> preview = makeShape(dragged);
        context.saveGState();
        // The viewport is applied before the shape's transformation, so points pass from the shape
        // to the document and then to the view.
        context.concatCTM(view.viewport().viewportTransform());
        context.concatCTM(preview->transformation());
        // The last argument follows the zoom: at scale 2 it is 144.
        preview->drawRect(dragged, context, true, document().currentColorProfile(),
                          72.0f * view.viewport().scale());
        context.restoreGState();
    }
    plGenericSelect::drawRectOverlay(context, rect, view);
}

void PlShapeInputManager::confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned) {
    document().undoManager().setActionName(pf::localizedString("Shape"));
    document().appendElement(makeShape(rectangle));
    view.statusbarSetAttributedStringValue(startStatusBarMessage());
    view.setNeedsDisplay(true);
}

pf::AttributedString PlShapeInputManager::startStatusBarMessage() {
    return pw::attributedStringDecoratedForStatusBar(pf::localizedString(
        "Drag to create the shape. ⌥ To create from center. ⇧ To constrain squared."));
}
