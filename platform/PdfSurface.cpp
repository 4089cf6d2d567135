// The PDF surface: vector pages written by cairo to a file or to memory.
#include "platform/PdfSurface.h"

#include <cairo-pdf.h>
#include <cmath>

namespace pf {

namespace {

// Infinity passes the comparison with zero, so finiteness is tested as well.
bool validPageSize(Size size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0.0f &&
           size.height > 0.0f;
}

} // namespace

PdfSurface::PdfSurface(const std::string& path, Size pageSize) {
    if (!validPageSize(pageSize)) {
        fail("PDF page size must be positive");
        return;
    }
    create(cairo_pdf_surface_create(path.c_str(), pageSize.width, pageSize.height), pageSize);
}

// Cairo keeps `this` as the closure for writeBytes until the surface is finished, so the object
// has to stay at its address for that long.
PdfSurface::PdfSurface(Size pageSize) {
    if (!validPageSize(pageSize)) {
        fail("PDF page size must be positive");
        return;
    }
    create(cairo_pdf_surface_create_for_stream(&PdfSurface::writeBytes, this, pageSize.width,
                                               pageSize.height),
           pageSize);
}

// Finishing makes cairo write the rest of the document through writeBytes, so it must happen here,
// while `_bytes` still exists.
PdfSurface::~PdfSurface() {
    finish();
}

void PdfSurface::create(cairo_surface_t* surface, Size pageSize) {
    attach(surface, pageSize.height, 1.0);
}

// Cairo delivers the document in pieces, which are appended in the order they come.
cairo_status_t PdfSurface::writeBytes(void* closure, const unsigned char* data,
                                      unsigned int length) {
    static_cast<PdfSurface*>(closure)->_bytes.append(reinterpret_cast<const char*>(data),
                                                     static_cast<qsizetype>(length));
    return CAIRO_STATUS_SUCCESS;
}

void PdfSurface::showPage() {
    if (!isValid() || _finished)
        return;
    context().unwind();
    cairo_show_page(context().cairoContext());
}

// The flag is set before the work, so a second call, such as the destructor's after an explicit
// finish, only reports whether the surface is valid.
bool PdfSurface::finish() {
    if (_finished)
        return isValid();
    _finished = true;
    return finishSurface();
}

} // namespace pf
