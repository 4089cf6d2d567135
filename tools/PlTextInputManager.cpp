#include "tools/PlTextInputManager.h"

#include "tools/StatusBarDecoration.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"
#include "canvas/kvViewport.h"

#include "model/plDatabase.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Localization.h"

#include <QCursor>
#include <QWidget>

PlTextInputManager::PlTextInputManager(pw::ToolCanvas& view, pw::ToolDocument& document)
    : plGenericSelect(view, document) {}

void PlTextInputManager::mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    plGenericSelect::mouseMoved(event, viewport);
    setModifier(event.modifierFlags());
    viewport.statusbarSetAttributedStringValue(
        pw::attributedStringDecoratedForStatusBar(pf::localizedString("Click to insert text")));
    if (auto* widget = dynamic_cast<QWidget*>(&viewport))
        widget->setCursor(Qt::CrossCursor);
}

void PlTextInputManager::resetCursorRectsOverlay(kvOverlay& overlay) {
    overlay.discardCursorRects();
}

void PlTextInputManager::confirmSelectionSingleClick(pw::ToolCanvas& view, pf::Point point,
                                                     unsigned) {
    editText(0, view, pf::Rect(point, pf::Size()), true);
}

void PlTextInputManager::confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned) {
    editText(0, view, rectangle, true);
}

pf::AttributedString PlTextInputManager::startStatusBarMessage() {
    return pw::attributedStringDecoratedForStatusBar(
        pf::localizedString("Click to create text. Drag to create text in rectangle."));
}

void PlTextInputManager::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                                         pw::ToolCanvas& view) {
    plGenericSelect::drawRectOverlay(context, rect, view);
    const pf::Rect dragged = dragRectangle();
    if (dragged.size.width == 0.0f && dragged.size.height == 0.0f)
        return;
    context.saveGState();
    context.concatCTM(view.viewport().viewportTransform());
    context.setLineWidth(1.0);
    context.setStrokeColor(plDatabase::alternateSelectedControlColor());
    context.strokeRect(dragged);
    context.restoreGState();
}
