// The PDF surface: vector pages written by cairo to a file or to memory.
#include "platform/graphics/PdfSurface.h"

#include <cairo-pdf.h>

namespace pf {

PdfSurface::PdfSurface(const std::string& path, Size pageSize) {
    if (!isValidPageSize(pageSize)) {
        fail("PDF page size must be positive");
        return;
    }
    create(cairo_pdf_surface_create(path.c_str(), pageSize.width, pageSize.height), pageSize);
}

PdfSurface::PdfSurface(Size pageSize) {
    if (!isValidPageSize(pageSize)) {
        fail("PDF page size must be positive");
        return;
    }
    create(cairo_pdf_surface_create_for_stream(&Surface::appendBytes, &_bytes, pageSize.width,
                                               pageSize.height),
           pageSize);
}

PdfSurface::~PdfSurface() {
    finish();
}

void PdfSurface::create(cairo_surface_t* surface, Size pageSize) {
    attach(surface, pageSize.height, 1.0);
}

void PdfSurface::showPage() {
    if (!isValid() || _finished)
        return;
    context().unwind();
    cairo_show_page(context().cairoContext());
}

bool PdfSurface::finish() {
    if (_finished)
        return isValid();
    _finished = true;
    return finishSurface();
}

} // namespace pf
