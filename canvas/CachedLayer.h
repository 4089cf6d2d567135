// CachedLayer: a bitmap of a view's drawing, kept at the screen's pixel ratio and re-rendered
// only where it was marked out of date.
#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"

#include <QRegion>
#include <QSize>

#include <functional>
#include <memory>

namespace pf {
class BitmapSurface;
class GraphicsContext;
} // namespace pf

namespace pw {

// Coordinates are the view's: y down, one unit per logical pixel. The bitmap has
// ceil(size × ratio) pixels each way. Rendering clips to each out-of-date rectangle (whole
// logical pixels) and hands the renderer a context in view coordinates, the rectangle and
// nothing else: the renderer paints every pixel of it (the old pixels are still there).
//
// Costs nothing until update(); a change of size or ratio re-renders everything.
class CachedLayer {
public:
    using Renderer = std::function<void(pf::GraphicsContext& context, const pf::Rect& rect)>;

    CachedLayer();
    ~CachedLayer();
    CachedLayer(const CachedLayer&) = delete;
    CachedLayer& operator=(const CachedLayer&) = delete;

    void invalidate(const QRect& rect);
    void invalidateAll();
    bool isValid() const { return _surface && _dirty.isEmpty(); }

    // Brings the bitmap up to date for a view of `size` at `ratio` and answers it (null when the
    // size is empty or the bitmap cannot be made).
    const pf::Image& update(QSize size, double ratio, const Renderer& renderer);

    QSize size() const { return _size; }
    double ratio() const { return _ratio; }

    // What rendering cost so far, for tests and benchmarks: the renderer calls and the last
    // region rendered.
    int renderCount() const { return _renderCount; }
    const QRegion& lastRendered() const { return _lastRendered; }

private:
    void render(const QRect& rect, const Renderer& renderer);

    std::unique_ptr<pf::BitmapSurface> _surface; // invariant: drawn for _size at _ratio
    pf::Image _image;                            // shares the surface's pixels
    QSize _size;
    double _ratio = 0.0;
    QRegion _dirty; // parts of the bitmap that no longer show the drawing
    int _renderCount = 0;
    QRegion _lastRendered;
};

} // namespace pw
