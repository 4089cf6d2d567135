// The drawing target base: ownership of the cairo surface, the y-up base transform, errors.
#include "platform/graphics/Surface.h"

#include "platform/graphics/CairoInterop.h"

#include <cmath>

namespace pf {

Surface::~Surface() {
    // The context draws into the surface: it goes first.
    _context.reset();
}

void Surface::attach(CairoSurfaceHandle surface, double pageHeight, double pixelsPerPoint) {
    _surface = std::move(surface);
    if (cairo_surface_status(_surface.get()) != CAIRO_STATUS_SUCCESS) {
        fail(cairo_status_to_string(cairo_surface_status(_surface.get())));
        return;
    }
    const CairoContextHandle cr(cairo_create(_surface.get()));
    // Document space is y-up with its origin at the page's bottom left.
    cairo_scale(cr.get(), pixelsPerPoint, pixelsPerPoint);
    cairo_translate(cr.get(), 0.0, pageHeight);
    cairo_scale(cr.get(), 1.0, -1.0);
    _context = std::make_unique<GraphicsContext>(cr.get());
}

void Surface::fail(const std::string& message) {
    if (_error.empty())
        _error = message.empty() ? "unknown error" : message;
    if (_context)
        return;
    // A context over a 0x0 image draws nowhere but accepts every call.
    const CairoSurfaceHandle nowhere(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
    const CairoContextHandle cr(cairo_create(nowhere.get()));
    _context = std::make_unique<GraphicsContext>(cr.get());
}

bool Surface::finishSurface() {
    if (!_surface || !isValid())
        return false;
    // The context stays (callers may hold it); drawing into a finished surface does nothing.
    _context->unwind();
    cairo_surface_flush(_surface.get());
    cairo_surface_finish(_surface.get());
    _context->releaseDrawnPixels();
    const cairo_status_t status = cairo_surface_status(_surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        fail(cairo_status_to_string(status));
        return false;
    }
    return true;
}

bool Surface::isValidPageSize(Size size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0.0f &&
           size.height > 0.0f;
}

} // namespace pf
