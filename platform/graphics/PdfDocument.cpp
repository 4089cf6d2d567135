// PDF documents over poppler-glib.
#include "platform/graphics/PdfDocument.h"

#include "platform/graphics/CairoInterop.h"
#include "platform/graphics/GraphicsContext.h"

#include <poppler.h>

#include <cmath>

namespace pf {

struct PdfDocument::Handle {
    GBytes* bytes = nullptr;
    PopplerDocument* document = nullptr;
    ~Handle() {
        if (document)
            g_object_unref(document);
        if (bytes)
            g_bytes_unref(bytes);
    }
};

PdfDocument::PdfDocument(std::unique_ptr<Handle> handle) : _handle(std::move(handle)) {}
PdfDocument::~PdfDocument() = default;

bool PdfDocument::looksLikePdf(const QByteArray& data) {
    return data.left(1024).contains("%PDF-");
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(const QByteArray& data, QString* error) {
    if (!looksLikePdf(data)) {
        if (error)
            *error = QStringLiteral("The data is not a PDF document");
        return nullptr;
    }
    auto handle = std::make_unique<Handle>();
    handle->bytes = g_bytes_new(data.constData(), static_cast<gsize>(data.size()));
    GError* failure = nullptr;
    handle->document = poppler_document_new_from_bytes(handle->bytes, nullptr, &failure);
    if (!handle->document) {
        if (error)
            *error = QStringLiteral("The PDF document cannot be read: %1")
                         .arg(QString::fromUtf8(failure ? failure->message : "unknown error"));
        if (failure)
            g_error_free(failure);
        return nullptr;
    }
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(handle)));
}

int PdfDocument::pageCount() const {
    return poppler_document_get_n_pages(_handle->document);
}

std::optional<Size> PdfDocument::pageSize(int index) const {
    if (index < 0 || index >= pageCount())
        return std::nullopt;
    PopplerPage* page = poppler_document_get_page(_handle->document, index);
    if (!page)
        return std::nullopt;
    double width = 0, height = 0;
    poppler_page_get_size(page, &width, &height);
    g_object_unref(page);
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0 && width < 1e7 &&
          height < 1e7))
        return std::nullopt;
    return Size(static_cast<float>(width), static_cast<float>(height));
}

bool PdfDocument::drawPage(int index, GraphicsContext& context) const {
    const std::optional<Size> size = pageSize(index);
    if (!size)
        return false;
    PopplerPage* page = poppler_document_get_page(_handle->document, index);
    if (!page)
        return false;
    // Recorded first and then drawn as a surface, so that the page takes the context's alpha,
    // blend mode and shadow like any other drawing; the recording keeps it vectors.
    const cairo_rectangle_t box{0.0, 0.0, size->width, size->height};
    const CairoSurfaceHandle recording(
        cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &box));
    {
        const CairoContextHandle cr(cairo_create(recording.get()));
        poppler_page_render_for_printing(page, cr.get());
    }
    g_object_unref(page);
    context.drawSurface(Rect(0, 0, size->width, size->height), recording.get(), size->width,
                        size->height);
    return true;
}

} // namespace pf
