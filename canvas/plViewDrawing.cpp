// The canvas's drawing layer: desk, page and the database's drawing.
#include "canvas/plView.h"

#include "platform/graphics/GraphicsContext.h"

namespace {

constexpr pf::Color DeskColor{0.93f, 0.93f, 0.93f, 1.0f};

} // namespace

void plView::drawRect(pf::GraphicsContext& context, const pf::Rect& rect) {
    drawRectIsPrinting(context, rect, !context.isDrawingToScreen());
}

void plView::drawRectIsPrinting(pf::GraphicsContext& context, const pf::Rect& rect, bool printing) {
    pf::AffineTransform handedOn;
    if (!printing) {
        context.setShouldAntialias(false);
        context.setFillColor(DeskColor);
        context.fillRect(rect);
        const pf::Rect page = _viewport.viewportTransform().transformRect(_document.documentRect());
        context.setFillColor(pf::Color::white());
        context.fillRect(page);
        context.setStrokeColor(_document.gridColor());
        context.strokeRect(page);
        context.setShouldAntialias(true);
        _viewport.concat(context);
        handedOn = _viewport.viewportTransform();
    }
    _document.drawDatabase(context, rect, printing, handedOn);
}

void plView::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect) {
    // The pass starts clear: nothing to wipe.
    _inputManager->drawRectOverlay(context, rect, *this);
}
