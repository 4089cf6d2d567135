// kvOverlay: the layer of tool feedback over a canvas, with the cursor rectangles of the tool.
#pragma once

#include "platform/graphics/Rect.h"

#include <QCursor>

#include <optional>
#include <vector>

class OverlayViewProtocol;
class kvOverlayView;

namespace pf {
class GraphicsContext;
}

// The layer has no pixels of its own: its view paints it as a pass over the cached drawing, so
// redrawing it never redraws the drawing. It covers the view exactly (the same bounds, view
// coordinates), forwards its drawing and cursor set-up to its delegate, and asks its view to
// repaint the pass.
class kvOverlay {
public:
    // `view` owns the layer and paints it; it is the delegate until another is set.
    explicit kvOverlay(kvOverlayView& view);
    kvOverlay(const kvOverlay&) = delete;
    kvOverlay& operator=(const kvOverlay&) = delete;

    void setDelegate(OverlayViewProtocol* delegate) { _delegate = delegate; }
    OverlayViewProtocol* delegate() const { return _delegate; }

    // The view's bounds: origin (0, 0) and its size.
    pf::Rect bounds() const;

    // Repaints of the pass over the cached drawing.
    void setNeedsDisplay(bool flag);
    void setNeedsDisplayInRect(const pf::Rect& rect);
    void displayIfNeeded();
    // The delegate draws the layer's contents over `rect`.
    void drawRect(pf::GraphicsContext& context, const pf::Rect& rect);

    // Cursor rectangles (view coordinates): the last one added that holds a point wins.
    void resetCursorRects();
    void discardCursorRects() { _cursorRects.clear(); }
    void addCursorRect(const pf::Rect& rect, const QCursor& cursor);
    std::optional<QCursor> cursorAt(pf::Point point) const;

private:
    struct CursorRect {
        pf::Rect rect;
        QCursor cursor;
    };

    kvOverlayView& _view;
    OverlayViewProtocol* _delegate;
    std::vector<CursorRect> _cursorRects;
};
