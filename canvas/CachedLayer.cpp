// The cached drawing of a view and its partial re-rendering.
#include "canvas/CachedLayer.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Logging.h"

#include <cmath>

namespace pw {

namespace {

// Beyond this many rectangles one bounding rectangle is cheaper to render than each of them.
constexpr int MaximumRectanglesRendered = 8;

} // namespace

CachedLayer::CachedLayer() = default;
CachedLayer::~CachedLayer() = default;

void CachedLayer::invalidate(const QRect& rect) {
    _dirty += rect.intersected(QRect(QPoint(0, 0), _size));
}

void CachedLayer::invalidateAll() {
    _dirty = QRect(QPoint(0, 0), _size);
}

const pf::Image& CachedLayer::update(QSize size, double ratio, const Renderer& renderer) {
    if (size.isEmpty() || !(ratio > 0.0)) {
        _surface.reset();
        _image = pf::Image();
        _size = size;
        return _image;
    }
    if (!_surface || size != _size || ratio != _ratio) {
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
            return _image;
        }
        _surface->context().setDrawingToScreen(true);
        _image = _surface->image();
        invalidateAll();
    }
    if (_dirty.isEmpty())
        return _image;
    const QRegion dirty = _dirty;
    _dirty = QRegion();
    _lastRendered = dirty;
    if (dirty.rectCount() > MaximumRectanglesRendered) {
        render(dirty.boundingRect(), renderer);
    } else {
        for (const QRect& rect : dirty)
            render(rect, renderer);
    }
    return _image;
}

void CachedLayer::render(const QRect& rect, const Renderer& renderer) {
    pf::GraphicsContext& context = _surface->context();
    context.saveGState();
    // The surface is y-up from its bottom edge; the view is y-down from its top edge.
    context.translateCTM(0.0, _surface->pixelsHigh() / _ratio);
    context.scaleCTM(1.0, -1.0);
    const pf::Rect area(float(rect.x()), float(rect.y()), float(rect.width()),
                        float(rect.height()));
    context.clipToRect(area);
    ++_renderCount;
    try {
        renderer(context, area);
    } catch (...) {
        context.unwind();
        _dirty += rect; // drawn in part at best: draw it again next time
        throw;
    }
    context.restoreGState();
}

} // namespace pw
