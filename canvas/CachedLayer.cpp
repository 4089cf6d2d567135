// The cached drawing of a view and its partial re-rendering.
#include "canvas/CachedLayer.h"

#include "canvas/BandCuts.h"
#include "canvas/WorkerPool.h"

#include "platform/graphics/BitmapBandSurface.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Logging.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pw {

namespace {

// Beyond this many rectangles one bounding rectangle is cheaper to render than each of them.
constexpr int MaximumRectanglesRendered = 8;
// Below this many device pixels a rectangle is drawn on the calling thread: waking the workers
// and drawing the elements that cross the band edges twice would cost more than it saves.
constexpr double MinimumBandedPixels = 256.0 * 256.0;
// An area gets no more bands than would be this many device rows high each (cut where the work
// is, some are thinner), so that few elements cross their edges.
constexpr int MinimumBandRows = 48;
// What cairo's filling costs next to an element's own work (building and stroking its path,
// about 4 µs): some 13 ns for each pixel of the element's box, 1 ns for each of the background.
constexpr double ElementPixelCost = 1.0 / 300.0;
constexpr double BackgroundPixelCost = 1.0 / 4000.0;

} // namespace

CachedLayer::CachedLayer() : _threadCount(WorkerPool::threadCount()) {}
CachedLayer::~CachedLayer() = default;

void CachedLayer::invalidate(const QRect& rect) {
    _dirty += rect.intersected(QRect(QPoint(0, 0), _size));
}

void CachedLayer::invalidateAll() {
    _dirty = QRect(QPoint(0, 0), _size);
}

void CachedLayer::scroll(int dx, int dy) {
    if (!_surface || std::abs(dx) >= _surface->pixelsWide() ||
        std::abs(dy) >= _surface->pixelsHigh()) {
        invalidateAll();
        return;
    }
    _surface->scrollPixels(dx, dy);
    // In view units a device move need not be whole: what was marked is widened to cover both
    // neighbouring whole moves.
    const double x = dx / _ratio;
    const double y = dy / _ratio;
    const QPoint low(int(std::floor(x)), int(std::floor(y)));
    const QPoint high(int(std::ceil(x)), int(std::ceil(y)));
    _dirty = _dirty.translated(low) + _dirty.translated(high);
    const int width = _size.width();
    const int height = _size.height();
    if (dx > 0)
        invalidate(QRect(0, 0, high.x(), height));
    else if (dx < 0)
        invalidate(QRect(QPoint(width + low.x(), 0), QPoint(width - 1, height - 1)));
    if (dy > 0)
        invalidate(QRect(0, 0, width, high.y()));
    else if (dy < 0)
        invalidate(QRect(QPoint(0, height + low.y()), QPoint(width - 1, height - 1)));
    _dirty &= QRect(QPoint(0, 0), _size);
}

void CachedLayer::mapPixels(const pf::AffineTransform& mapping, const pf::Color& background) {
    if (!_surface)
        return;
    // In device pixels: back to view units, moved, and to pixels again.
    pf::AffineTransform pixels = pf::AffineTransform::scaling(1.0 / _ratio, 1.0 / _ratio);
    pixels.append(mapping);
    pixels.append(pf::AffineTransform::scaling(_ratio, _ratio));
    _surface->mapPixels(pixels, background);
}

// A resized view keeps the drawing it already shows (the viewport moves it with a scroll first):
// only the area it grew by is rendered, and what was marked before.
void CachedLayer::keepPixels(pf::BitmapSurface& previous, QSize previousSize) {
    _surface->copyPixelsFrom(previous);
    const QRect whole(QPoint(0, 0), _size);
    _dirty = (_dirty + (QRegion(whole) - QRect(QPoint(0, 0), previousSize))) & whole;
}

void CachedLayer::setThreadCount(int threads) {
    _threadCount = std::max(1, threads);
}

const pf::Image& CachedLayer::update(QSize size, double ratio, const Renderer& renderer,
                                     const Planner& plan) {
    if (!prepareSurface(size, ratio) || _dirty.isEmpty())
        return _image;
    const QRegion dirty = _dirty;
    _dirty = QRegion();
    renderRegion(dirty, renderer, plan);
    return _image;
}

const pf::Image& CachedLayer::updateWithin(const QRect& needed, QSize size, double ratio,
                                           const Renderer& renderer) {
    if (!prepareSurface(size, ratio))
        return _image;
    const QRegion dirty = _dirty & needed;
    if (dirty.isEmpty())
        return _image;
    _dirty -= dirty;
    renderRegion(dirty, renderer, {});
    return _image;
}

// A bitmap for `size` at `ratio`, keeping what it can of the one before; false (and no image)
// when there is none to draw into.
bool CachedLayer::prepareSurface(QSize size, double ratio) {
    if (size.isEmpty() || !(ratio > 0.0)) {
        _surface.reset();
        _image = pf::Image();
        _size = size;
        return false;
    }
    if (_surface && size == _size && ratio == _ratio)
        return true;
    std::unique_ptr<pf::BitmapSurface> previous = std::move(_surface);
    const QSize previousSize = _size;
    const bool keepsPixels = previous && ratio == _ratio;
    _size = size;
    _ratio = ratio;
    _surface = std::make_unique<pf::BitmapSurface>(int(std::ceil(size.width() * ratio)),
                                                   int(std::ceil(size.height() * ratio)),
                                                   72.0 * ratio);
    if (!_surface->isValid()) {
        pf::logMessage(QStringLiteral("Canvas not drawn: %1")
                           .arg(QString::fromStdString(_surface->errorMessage())));
        _surface.reset();
        _image = pf::Image();
        return false;
    }
    _surface->context().setDrawingToScreen(true);
    _image = _surface->image();
    if (keepsPixels)
        keepPixels(*previous, previousSize);
    else
        invalidateAll();
    return true;
}

void CachedLayer::renderRegion(const QRegion& dirty, const Renderer& renderer,
                               const Planner& plan) {
    _lastRendered = dirty;
    if (dirty.rectCount() > MaximumRectanglesRendered) {
        render(dirty.boundingRect(), renderer, plan);
    } else {
        for (const QRect& rect : dirty)
            render(rect, renderer, plan);
    }
}

// At a fractional ratio a logical pixel's edge may cut a device pixel: the area grows to whole
// device pixels, because a pixel drawn again only in part would keep some of what it showed.
pf::Rect CachedLayer::deviceAligned(const QRect& rect) const {
    const double x0 = std::floor(rect.x() * _ratio) / _ratio;
    const double y0 = std::floor(rect.y() * _ratio) / _ratio;
    const double x1 = std::ceil((rect.x() + rect.width()) * _ratio) / _ratio;
    const double y1 = std::ceil((rect.y() + rect.height()) * _ratio) / _ratio;
    return {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}

void CachedLayer::render(const QRect& rect, const Renderer& renderer, const Planner& plan) {
    const pf::Rect area = deviceAligned(rect);
    ++_renderCount;
    _lastBandEdges.clear();
    try {
        const int bands = bandCountFor(rect);
        if (bands > 1 && plan) {
            const std::optional<BandedRendering> rendering = plan(area);
            if (rendering && renderInBands(area, bands, *rendering))
                return;
        }
        renderWhole(area, renderer);
    } catch (...) {
        _dirty += rect; // drawn in part at best: draw it again next time
        throw;
    }
}

int CachedLayer::bandCountFor(const QRect& rect) const {
    const double rows = rect.height() * _ratio;
    if (_threadCount < 2 || rect.width() * _ratio * rows < MinimumBandedPixels)
        return 1;
    return std::clamp(int(rows) / MinimumBandRows, 1, _threadCount);
}

// The bitmap's edges bound a drawing of all of it; cairo would otherwise test every element
// drawn against a clip that changes nothing.
void CachedLayer::clipUnlessWhole(pf::GraphicsContext& context, const pf::Rect& area) const {
    const bool whole = area.origin.x <= 0.0f && area.origin.y <= 0.0f &&
                       double(pf::maxX(area)) * _ratio >= _surface->pixelsWide() &&
                       double(pf::maxY(area)) * _ratio >= _surface->pixelsHigh();
    if (!whole)
        context.clipToRect(area);
}

void CachedLayer::renderWhole(const pf::Rect& area, const Renderer& renderer) {
    pf::GraphicsContext& context = _surface->context();
    context.saveGState();
    // The surface is y-up from its bottom edge; the view is y-down from its top edge.
    context.translateCTM(0.0, _surface->pixelsHigh() / _ratio);
    context.scaleCTM(1.0, -1.0);
    clipUnlessWhole(context, area);
    try {
        renderer(context, area);
    } catch (...) {
        context.unwind();
        throw;
    }
    context.restoreGState();
}

// Each band is clipped to the whole area as renderWhole clips, and its surface ends at its rows:
// together they hold the pixels one call would, over what `under` drew and under what `over`
// draws. The rows are cut where the bands take about as long by what the plan listed
// (bandEdges).
bool CachedLayer::renderInBands(const pf::Rect& area, int bands,
                                const BandedRendering& rendering) {
    const int top = std::max(0, int(std::floor(double(area.origin.y) * _ratio)));
    const int bottom =
        std::min(_surface->pixelsHigh(), int(std::ceil(double(pf::maxY(area)) * _ratio)));
    if (bottom - top < bands)
        return false;
    renderWhole(area, rendering.under);
    // Made here, on the thread that owns the bitmap, after what lies under the bands is drawn
    // (they flush it), and handed one to each worker.
    const std::vector<int> edges = bandEdges(top, bottom, bands, rendering.drawn);
    std::vector<std::unique_ptr<pf::BitmapBandSurface>> surfaces;
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        surfaces.push_back(std::make_unique<pf::BitmapBandSurface>(*_surface, edges[band],
                                                                   edges[band + 1] - edges[band]));
        if (!surfaces.back()->isValid())
            return false;
    }
    const bool toScreen = _surface->context().isDrawingToScreen();
    const double height = _surface->pixelsHigh() / _ratio;
    const auto drawBand = [&](int band) {
        pf::BitmapBandSurface& surface = *surfaces[size_t(band)];
        pf::GraphicsContext& context = surface.context();
        context.setDrawingToScreen(toScreen);
        context.translateCTM(0.0, height);
        context.scaleCTM(1.0, -1.0);
        clipUnlessWhole(context, area);
        // The band's rows in view units, a unit more each way so that nothing reaching into
        // them by a fraction of a pixel is culled.
        const double y0 = surface.firstRow() / _ratio - 1.0;
        const double y1 = (surface.firstRow() + surface.rowCount()) / _ratio + 1.0;
        const pf::Rect rows(area.origin.x, float(y0), area.size.width, float(y1 - y0));
        rendering.band(context, pf::intersectionRect(area, rows));
        context.unwind();
    };
    try {
        WorkerPool::run(int(surfaces.size()), drawBand, _threadCount);
    } catch (...) {
        _surface->markDirty();
        throw;
    }
    _surface->markDirty();
    renderWhole(area, rendering.over);
    _lastBandEdges = edges;
    return true;
}

std::vector<int> CachedLayer::bandEdges(int top, int bottom, int bands,
                                        const std::vector<pf::Rect>& drawn) const {
    std::vector<RowSpan> spans;
    spans.reserve(drawn.size());
    for (const pf::Rect& box : drawn) {
        const double first = std::floor(double(pf::minY(box)) * _ratio);
        const double end = std::ceil(double(pf::maxY(box)) * _ratio);
        const double width =
            std::clamp(double(box.size.width) * _ratio, 0.0, double(_surface->pixelsWide()));
        if (std::isfinite(first) && std::isfinite(end) && std::isfinite(width) && end > top &&
            first < bottom)
            spans.push_back(
                {int(std::max<double>(first, top)), int(std::min<double>(end, bottom)), width});
    }
    return balancedBandEdges(top, bottom, bands, spans,
                             {ElementPixelCost, _surface->pixelsWide() * BackgroundPixelCost});
}

} // namespace pw
