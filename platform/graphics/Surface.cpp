// The drawing target base: ownership of the cairo surface, the y-up base transform, errors.
#include "platform/graphics/Surface.h"

#include <QByteArray>

#include <cmath>

namespace pf {

Surface::~Surface() {
    _context.reset();
    if (_surface)
        cairo_surface_destroy(_surface);
}

void Surface::attach(cairo_surface_t* surface, double pageHeight, double pixelsPerPoint) {
    _surface = surface;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        fail(cairo_status_to_string(cairo_surface_status(surface)));
        return;
    }
    cairo_t* cr = cairo_create(surface);
    // Document space is y-up with its origin at the page's bottom left.
    cairo_scale(cr, pixelsPerPoint, pixelsPerPoint);
    cairo_translate(cr, 0.0, pageHeight);
    cairo_scale(cr, 1.0, -1.0);
    _context = std::make_unique<GraphicsContext>(cr);
    cairo_destroy(cr);
}

void Surface::fail(const std::string& message) {
    if (_error.empty())
        _error = message.empty() ? "unknown error" : message;
    if (_context)
        return;
    // A context over a 0x0 image draws nowhere but accepts every call.
    cairo_surface_t* nowhere = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    cairo_t* cr = cairo_create(nowhere);
    _context = std::make_unique<GraphicsContext>(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(nowhere);
}

bool Surface::finishSurface() {
    if (!_surface || !isValid())
        return false;
    // The context stays (callers may hold it); drawing into a finished surface does nothing.
    _context->unwind();
    cairo_surface_flush(_surface);
    cairo_surface_finish(_surface);
    const cairo_status_t status = cairo_surface_status(_surface);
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

cairo_status_t Surface::appendBytes(void* bytes, const unsigned char* data, unsigned int length) {
    static_cast<QByteArray*>(bytes)->append(reinterpret_cast<const char*>(data),
                                            static_cast<qsizetype>(length));
    return CAIRO_STATUS_SUCCESS;
}

} // namespace pf
