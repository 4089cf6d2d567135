// The overlay layer: repaint requests, drawing and cursor rectangles.
#include "canvas/kvOverlay.h"

#include "canvas/kvOverlayView.h"

// Repaint requests go to the view and drawing goes to the delegate. The cursor list is emptied on
// a reset before the delegate refills it through addCursorRect. Until the next reset, cursorAt
// answers from that list.
kvOverlay::kvOverlay(kvOverlayView& view) : _view(view), _delegate(&view) {}

pf::Rect kvOverlay::bounds() const {
    return {0.0f, 0.0f, float(_view.width()), float(_view.height())};
}

void kvOverlay::setNeedsDisplay(bool flag) {
    if (flag)
        _view.repaintOverlay(_view.rect());
}

void kvOverlay::setNeedsDisplayInRect(const pf::Rect& rect) {
    _view.repaintOverlay(kvOverlayView::enclosingQRect(rect));
}

void kvOverlay::displayIfNeeded() {
    _view.displayPendingOverlay();
}

void kvOverlay::drawRect(pf::GraphicsContext& context, const pf::Rect& rect) {
    if (_delegate)
        _delegate->drawRectOverlay(context, rect);
}

void kvOverlay::resetCursorRects() {
    discardCursorRects();
    if (_delegate)
        _delegate->resetCursorRectsOverlay(*this);
}

void kvOverlay::addCursorRect(const pf::Rect& rect, const QCursor& cursor) {
    if (!pf::isEmpty(rect))
        _cursorRects.push_back({rect, cursor});
}

std::optional<QCursor> kvOverlay::cursorAt(pf::Point point) const {
    // Searched from the newest back, so an overlap goes to the later rectangle. Edges are
    // half-open: one spanning x 10 to 20 holds 10 but not 20, so two that meet at 20 do not both
    // claim it.
    for (auto it = _cursorRects.rbegin(); it != _cursorRects.rend(); ++it) {
        const pf::Rect& r = it->rect;
        if (point.x >= pf::minX(r) && point.x < pf::maxX(r) && point.y >= pf::minY(r) &&
            point.y < pf::maxY(r))
            return it->cursor;
    }
    return std::nullopt;
}
