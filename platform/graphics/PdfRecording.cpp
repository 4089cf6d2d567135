// Recording a PDF's pages with cairo's recording surface, and writing them out.
#include "platform/graphics/PdfRecording.h"

#include "platform/graphics/CairoInterop.h"
#include "platform/graphics/PdfPageStacking.h"
#include "platform/services/ParallelFor.h"

#include <cairo-pdf.h>

#include <atomic>
#include <new>
#include <utility>

namespace pf {

namespace {

CairoSurfaceHandle recordingOfPage(Size pageSize) {
    const cairo_rectangle_t extents{0.0, 0.0, pageSize.width, pageSize.height};
    CairoSurfaceHandle page(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
    markAsPdfPage(page.get());
    return page;
}

// A one-page PDF of `page`, painted as a whole, which cairo writes as a form that is a
// transparency group (the stacking takes the group away), or cairo's reason there is none.
Result<QByteArray> pdfOfPage(cairo_surface_t* page, Size pageSize) {
    QByteArray bytes;
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    {
        const CairoSurfaceHandle pdf(cairo_pdf_surface_create_for_stream(
            &appendToByteArray, &bytes, pageSize.width, pageSize.height));
        const CairoContextHandle cr(cairo_create(pdf.get()));
        cairo_set_source_surface(cr.get(), page, 0.0, 0.0);
        cairo_paint(cr.get());
        cairo_surface_finish(pdf.get());
        status = cairo_surface_status(pdf.get());
    }
    if (status == CAIRO_STATUS_SUCCESS)
        return bytes;
    return Failure{QString::fromLatin1(cairo_status_to_string(status))};
}

// Writing a page is mostly cairo's PDF writer and its compression, far beyond what a hand-over
// costs.
constexpr int64_t PageCost = int64_t{1} << 20;

} // namespace

RecordedPdf::RecordedPdf(Size pageSize, std::vector<CairoSurfaceHandle> pages,
                         std::vector<CairoSurfaceHandle> pixels)
    : _pageSize(pageSize), _pages(std::move(pages)), _pixels(std::move(pixels)) {}

// The pages are written side by side, each into a document of its own, then gathered.
Result<QByteArray> RecordedPdf::pdfData() const {
    const int count = int(_pages.size());
    std::vector<QByteArray> written(static_cast<size_t>(count));
    std::vector<QString> failures(static_cast<size_t>(count));
    std::atomic<bool> outOfMemory = false;
    parallelFor(count, PageCost, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            try {
                Result<QByteArray> pdf = pdfOfPage(_pages[i].get(), _pageSize);
                if (pdf)
                    written[i] = std::move(pdf).value();
                else
                    failures[i] = pdf.error();
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            }
    });
    if (outOfMemory)
        throw std::bad_alloc();
    for (int i = 0; i < count; ++i)
        if (written[i].isEmpty())
            return Failure{failures[i]};
    return stackedRecordedPages(written);
}

PdfRecorder::PdfRecorder(Size pageSize) : _pageSize(pageSize) {
    if (!isValidPageSize(pageSize)) {
        fail("PDF page size must be positive");
        return;
    }
    attach(recordingOfPage(pageSize), pageSize.height, 1.0);
}

void PdfRecorder::showPage() {
    if (!isValid() || _finished)
        return;
    _pages.push_back(recordingOfPage(_pageSize));
    std::swap(_pages.back(), _surface);
    context().continueOnSurface(_surface.get());
}

std::optional<RecordedPdf> PdfRecorder::finish() {
    if (_finished || !isValid())
        return std::nullopt;
    _finished = true;
    context().unwind();
    cairo_surface_flush(_surface.get());
    for (const CairoSurfaceHandle& page : _pages)
        if (cairo_surface_status(page.get()) != CAIRO_STATUS_SUCCESS)
            fail(cairo_status_to_string(cairo_surface_status(page.get())));
    if (isValid() && cairo_surface_status(_surface.get()) != CAIRO_STATUS_SUCCESS)
        fail(cairo_status_to_string(cairo_surface_status(_surface.get())));
    if (!isValid())
        return std::nullopt;
    // Nothing draws into the last page any more: a surface of its own stands in for it.
    _pages.push_back(std::exchange(_surface, recordingOfPage(_pageSize)));
    context().continueOnSurface(_surface.get());
    cairo_surface_finish(_surface.get());
    return RecordedPdf(_pageSize, std::move(_pages), context().takeDrawnPixels());
}

} // namespace pf
