// The parts of a drawing kept while a run of it moves.
#include "canvas/MovingRunLayers.h"

#include "canvas/kvOverlayView.h"

#include "platform/graphics/GraphicsContext.h"

namespace pw {

// Builds a view's pixels bottom to top: the drawing under the moving run, the run, the drawing
// over it, then the run's marks. The under and over parts come from cached bitmaps, while the run
// and its marks are drawn anew at each render. Invalidation and scrolling go to both caches alike,
// so the two stay in step.
void MovingRunLayers::invalidate(const QRect& rect) {
    _under.invalidate(rect);
    _over.invalidate(rect);
}

void MovingRunLayers::invalidateAll() {
    _under.invalidateAll();
    _over.invalidateAll();
}

void MovingRunLayers::scroll(int dx, int dy) {
    _under.scroll(dx, dy);
    _over.scroll(dx, dy);
}

void MovingRunLayers::render(pf::GraphicsContext& context, const pf::Rect& rect, QSize size,
                             double ratio, const PartRenderer& renderer) {
    const QRect needed = kvOverlayView::enclosingQRect(rect);
    // A part with no bitmap (none could be made) is drawn in place.
    const auto paintKept = [&](CachedLayer& layer, DrawnPart part) {
        const pf::Image& kept = layer.updateWithin(
            needed, size, ratio, [&](pf::GraphicsContext& partContext, const pf::Rect& area) {
                // This bitmap is laid over the run, so pixels the part leaves untouched must be
                // clear or they would hide it.
                if (part == DrawnPart::Over)
                    partContext.clearDevicePixels();
                renderer(partContext, area, part);
            });
        if (kept.isNull())
            renderer(context, rect, part);
        else
            context.paintDevicePixels(kept, part == DrawnPart::Under);
    };
    paintKept(_under, DrawnPart::Under);
    renderer(context, rect, DrawnPart::Run);
    if (_keepsOver)
        paintKept(_over, DrawnPart::Over);
    else
        renderer(context, rect, DrawnPart::Over);
    renderer(context, rect, DrawnPart::RunMarks);
}

} // namespace pw
