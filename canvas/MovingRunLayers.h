// MovingRunLayers: while a run of elements moves, the drawing under it and the drawing over it
// stay as they are, each kept in a bitmap of its own, so a move draws the run alone.
#pragma once

#include "canvas/CachedLayer.h"

#include "model/database/DrawnPart.h"

#include <functional>

namespace pw {

// Coordinates are the view's, as CachedLayer's. Each kept part is rendered where a move first
// needs it and kept until marked out of date; a move of the run marks only the view's own
// bitmap, any other change marks the kept parts too. The Over part is rendered on a clear
// bitmap and composited over the run: with normal blending that gives the pixels drawing it
// there would; without KeptParts::UnderAndOver it is drawn anew each time instead.
class MovingRunLayers {
public:
    using PartRenderer =
        std::function<void(pf::GraphicsContext& context, const pf::Rect& rect, DrawnPart part)>;

    explicit MovingRunLayers(KeptParts kept) : _keepsOver(kept == KeptParts::UnderAndOver) {}

    void invalidate(const QRect& rect);
    void invalidateAll();
    void scroll(int dx, int dy);

    // Renders `rect` of a view of `size` at `ratio` into `context` (the view's bitmap, clipped
    // to `rect`): the Under part's pixels, the run drawn over them, the Over part over it and
    // the run's overflow marks over all.
    void render(pf::GraphicsContext& context, const pf::Rect& rect, QSize size, double ratio,
                const PartRenderer& renderer);

private:
    CachedLayer _under;
    CachedLayer _over;
    bool _keepsOver;
};

} // namespace pw
