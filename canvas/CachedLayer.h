// CachedLayer: a bitmap of a view's drawing, kept at the screen's pixel ratio and re-rendered
// only where it was marked out of date.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"

#include <QRegion>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pf {
class BitmapSurface;
class GraphicsContext;
} // namespace pf

namespace pw {

// Coordinates are the view's: y down, one unit per logical pixel. The bitmap has
// ceil(size × ratio) pixels each way. Rendering clips to each out-of-date rectangle (whole
// logical pixels, grown to whole device pixels) and hands the renderer a context in view
// coordinates, that rectangle and nothing else: the renderer paints every pixel of it (the old
// pixels are still there).
//
// Costs nothing until update(); a change of size or ratio re-renders everything.
//
// A large rectangle may be rendered in horizontal bands on several threads at once, when the
// planner, called first on the calling thread with the whole rectangle, answers a banded
// rendering: its `under` renderer draws the whole rectangle on the calling thread, then its
// `band` renderer is called once per band, each with its own context over its own rows,
// clipped as the whole would be, and the rectangle cut to the band's rows (and a logical pixel
// beyond them), then its `over` renderer draws the whole on the calling thread again. The bands
// must read nothing but what the plan behind them owns. Together they give the pixels the
// renderer gives in one call over the whole. The planner may also list the boxes (view
// coordinates) of what the bands will draw: they are then cut where each takes about as long,
// else into even rows.
class CachedLayer {
public:
    using Renderer = std::function<void(pf::GraphicsContext& context, const pf::Rect& rect)>;
    struct BandedRendering {
        Renderer under;
        Renderer band;
        Renderer over;
        std::vector<pf::Rect> drawn;
    };
    using Planner = std::function<std::optional<BandedRendering>(const pf::Rect& rect)>;

    CachedLayer();
    ~CachedLayer();
    CachedLayer(const CachedLayer&) = delete;
    CachedLayer& operator=(const CachedLayer&) = delete;

    void invalidate(const QRect& rect);
    void invalidateAll();
    // Moves the bitmap's pixels by whole device pixels, as the view scrolls, and marks for
    // rendering only the strips uncovered (and what was marked before, moved along). Without a
    // bitmap, or for a move of the whole size or more, everything is marked instead.
    void scroll(int dx, int dy);
    bool isValid() const { return _surface && _dirty.isEmpty(); }
    // Moves the bitmap's pixels by `mapping` (view coordinates), as a zoom moves the drawing,
    // over `background`: a coarse likeness shown at once. Marks nothing: the caller marks what
    // is to be rendered sharp again, all at once or in pieces.
    void mapPixels(const pf::AffineTransform& mapping, const pf::Color& background);

    // Brings the bitmap up to date for a view of `size` at `ratio` and answers it (null when the
    // size is empty or the bitmap cannot be made). Without a planner everything is rendered on
    // the calling thread.
    const pf::Image& update(QSize size, double ratio, const Renderer& renderer,
                            const Planner& plan = {});

    // As update, on the calling thread and only for what is out of date within `needed` (view
    // coordinates): the rest stays marked, for a later call that needs it.
    const pf::Image& updateWithin(const QRect& needed, QSize size, double ratio,
                                  const Renderer& renderer);

    // Threads a rendering may use at once (at least 1); the machine's cores by default.
    void setThreadCount(int threads);
    int threadCount() const { return _threadCount; }

    QSize size() const { return _size; }
    double ratio() const { return _ratio; }

    // What rendering cost so far, for tests and benchmarks: the rectangles rendered (a banded
    // one counts once), the last region rendered, the bands of the last rectangle (1: not
    // banded) and the device rows they were cut at (top first, bottom last; none unbanded).
    int renderCount() const { return _renderCount; }
    // The bitmap as the last update left it (null before one).
    const pf::Image& image() const { return _image; }
    const QRegion& lastRendered() const { return _lastRendered; }
    int lastBandCount() const {
        return _lastBandEdges.empty() ? 1 : int(_lastBandEdges.size()) - 1;
    }
    const std::vector<int>& lastBandEdges() const { return _lastBandEdges; }

private:
    bool prepareSurface(QSize size, double ratio);
    void renderRegion(const QRegion& dirty, const Renderer& renderer, const Planner& plan);
    void render(const QRect& rect, const Renderer& renderer, const Planner& plan);
    pf::Rect deviceAligned(const QRect& rect) const;
    void keepPixels(pf::BitmapSurface& previous, QSize previousSize);
    // How many bands `rect` is worth cutting into: 1 for a small one.
    int bandCountFor(const QRect& rect) const;
    void clipUnlessWhole(pf::GraphicsContext& context, const pf::Rect& area) const;
    void renderWhole(const pf::Rect& area, const Renderer& renderer);
    // False when the bands could not be made (nothing was drawn then).
    bool renderInBands(const pf::Rect& area, int bands, const BandedRendering& rendering);
    // The rows of `bands` bands over device rows [top, bottom), cut by what is drawn there.
    std::vector<int> bandEdges(int top, int bottom, int bands,
                               const std::vector<pf::Rect>& drawn) const;

    std::unique_ptr<pf::BitmapSurface> _surface; // invariant: drawn for _size at _ratio
    pf::Image _image;                            // shares the surface's pixels
    QSize _size;
    double _ratio = 0.0;
    QRegion _dirty; // parts of the bitmap that no longer show the drawing
    int _renderCount = 0;
    QRegion _lastRendered;
    int _threadCount;
    std::vector<int> _lastBandEdges;
};

} // namespace pw
