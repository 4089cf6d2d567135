// The PDF surface: vector pages written by cairo to a file or to memory.
#include "platform/graphics/PdfSurface.h"

#include "platform/graphics/CairoInterop.h"
#include "platform/graphics/PdfPictureStandIns.h"

#include <cairo-pdf.h>

namespace pf {

// Opens a cairo PDF surface on a file, or on a stream that collects into _bytes, and hands it to
// the Surface base through create(). Pages are then drawn through the base's context; showPage()
// ends one and finish() ends the document. Both first start the pictures still waiting, and
// _finished makes later calls leave the document alone.
PdfSurface::PdfSurface(const std::string& path, Size pageSize) {
    if (!isValidPageSize(pageSize)) {
        fail("PDF page size must be positive");
        return;
    }
    create(
        CairoSurfaceHandle(cairo_pdf_surface_create(path.c_str(), pageSize.width, pageSize.height)),
        pageSize);
}

PdfSurface::PdfSurface(Size pageSize) {
    if (!isValidPageSize(pageSize)) {
        fail("PDF page size must be positive");
        return;
    }
    create(CairoSurfaceHandle(cairo_pdf_surface_create_for_stream(&appendToByteArray, &_bytes,
                                                                  pageSize.width, pageSize.height)),
           pageSize);
}

// Finishing has to happen here: _bytes and _pictures are destroyed before the Surface base, and
// cairo may still write to the one and look up the other.
PdfSurface::~PdfSurface() {
    finish();
}

void PdfSurface::writePicturesAfterwards() {
    if (!isValid() || _pictures)
        return;
    _pictures = std::make_unique<PdfPictureStandIns>();
    _pictures->attachTo(cairo_get_target(context().cairoContext()));
}

// The pictures still waiting for more to join them are made while cairo writes the page.
void PdfSurface::startWaitingPictures() {
    if (_pictures)
        _pictures->pictures().startWaiting();
}

void PdfSurface::create(CairoSurfaceHandle surface, Size pageSize) {
    attach(std::move(surface), pageSize.height, 1.0);
}

void PdfSurface::showPage() {
    if (!isValid() || _finished)
        return;
    context().unwind();
    startWaitingPictures();
    cairo_show_page(context().cairoContext());
    context().releaseDrawnPixels();
}

bool PdfSurface::finish() {
    if (_finished)
        return isValid();
    _finished = true;
    startWaitingPictures();
    return finishSurface();
}

} // namespace pf
