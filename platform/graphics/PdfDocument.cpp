// PDF documents over poppler-glib.
#include "platform/graphics/PdfDocument.h"

#include "platform/graphics/CairoInterop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/ModuleLoading.h"

#include <poppler.h>

#include <cmath>

namespace pf {

namespace {

// poppler and the libraries under it are most of what a program would load at its start, for
// documents that may hold no PDF at all: they are opened with the first PDF.
struct Poppler {
    // decltype only names each function's type, so calls go through these pointers and need no
    // link to poppler. The order of the fields must match the initialiser in poppler().
    decltype(&poppler_document_new_from_bytes) documentNewFromBytes;
    decltype(&poppler_document_get_n_pages) documentGetNPages;
    decltype(&poppler_document_get_page) documentGetPage;
    decltype(&poppler_page_get_size) pageGetSize;
    decltype(&poppler_page_render_for_printing) pageRenderForPrinting;
};

// The functions, or the reason the library cannot be opened.
Result<const Poppler*> poppler() {
    // Both statics are set up once, even when threads arrive together, which openLibrary relies
    // on. The library comes first because the table is looked up in it.
    static LibraryOnDemand library(PW_POPPLER_GLIB_SONAME);
    static const Poppler functions{PF_LIBRARY_FUNCTION(library, poppler_document_new_from_bytes),
                                   PF_LIBRARY_FUNCTION(library, poppler_document_get_n_pages),
                                   PF_LIBRARY_FUNCTION(library, poppler_document_get_page),
                                   PF_LIBRARY_FUNCTION(library, poppler_page_get_size),
                                   PF_LIBRARY_FUNCTION(library, poppler_page_render_for_printing)};
    if (library.complete())
        return &functions;
    return Failure{library.unavailable(QStringLiteral("PDF"))};
}

} // namespace

// Owns one reference to the bytes and one to the document, which is why it cannot be copied.
struct PdfDocument::Handle {
    explicit Handle(const Poppler& calls) : poppler(calls) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Refers to the static table in poppler(), which outlasts the handle.
    const Poppler& poppler;
    GBytes* bytes = nullptr;
    PopplerDocument* document = nullptr;
    ~Handle() {
        // Null when the document could not be opened: fromData then drops a handle that holds only
        // bytes.
        if (document)
            g_object_unref(document);
        if (bytes)
            g_bytes_unref(bytes);
    }
};

Result<void> PdfDocument::openLibrary() {
    const Result<const Poppler*> calls = poppler();
    if (!calls)
        return Failure{calls.error()};
    return {};
}

PdfDocument::PdfDocument(std::unique_ptr<Handle> handle) : _handle(std::move(handle)) {}
// Defined here, where Handle is complete, as unique_ptr needs that to delete it.
PdfDocument::~PdfDocument() = default;

bool PdfDocument::looksLikePdf(const QByteArray& data) {
    // The five bytes of the marker must all lie in the first 1024, so it may start at offset 1019
    // at the latest.
    return data.left(1024).contains("%PDF-");
}

Result<std::unique_ptr<PdfDocument>> PdfDocument::fromData(const QByteArray& data) {
    // Checked before poppler() so that data of another kind does not load the library.
    if (!looksLikePdf(data))
        return Failure{QStringLiteral("The data is not a PDF document")};
    const Result<const Poppler*> library = poppler();
    if (!library)
        return Failure{library.error()};
    const Poppler* calls = library.value();
    auto handle = std::make_unique<Handle>(*calls);
    // g_bytes_new copies the data, so the caller's array need not outlive the document.
    handle->bytes = g_bytes_new(data.constData(), static_cast<gsize>(data.size()));
    GError* failure = nullptr;
    // No password is given, so a document that needs one to open fails here.
    handle->document = calls->documentNewFromBytes(handle->bytes, nullptr, &failure);
    if (!handle->document) {
        const QString message =
            QStringLiteral("The PDF document cannot be read: %1")
                .arg(QString::fromUtf8(failure ? failure->message : "unknown error"));
        // Freed only now, as the message above was built from its text.
        if (failure)
            g_error_free(failure);
        return Failure{message};
    }
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(handle)));
}

int PdfDocument::pageCount() const {
    // The document is never null here: fromData constructs a PdfDocument only after opening one.
    return _handle->poppler.documentGetNPages(_handle->document);
}

std::optional<Size> PdfDocument::pageSize(int index) const {
    if (index < 0 || index >= pageCount())
        return std::nullopt;
    PopplerPage* page = _handle->poppler.documentGetPage(_handle->document, index);
    if (!page)
        return std::nullopt;
    double width = 0, height = 0;
    _handle->poppler.pageGetSize(page, &width, &height);
    // Released before the size is checked, so that the early return below does not leak the page.
    g_object_unref(page);
    // Sides of 1e7 points or more are refused too, as if the page had no size.
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0 && width < 1e7 &&
          height < 1e7))
        return std::nullopt;
    return Size(static_cast<float>(width), static_cast<float>(height));
}

bool PdfDocument::drawPage(int index, GraphicsContext& context) const {
    // Also gives false for an existing page whose box pageSize refuses.
    const std::optional<Size> size = pageSize(index);
    if (!size)
        return false;
    PopplerPage* page = _handle->poppler.documentGetPage(_handle->document, index);
    if (!page)
        return false;
    // Recorded first and then drawn as a surface, so that the page takes the context's alpha,
    // blend mode and shadow like any other drawing; the recording keeps it vectors.
    const cairo_rectangle_t box{0.0, 0.0, size->width, size->height};
    const CairoSurfaceHandle recording(
        cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &box));
    {
        // The inner block ends the cairo context before the page is released and the recording is
        // drawn.
        const CairoContextHandle cr(cairo_create(recording.get()));
        _handle->poppler.pageRenderForPrinting(page, cr.get());
    }
    g_object_unref(page);
    // The recording has no pixels, so its size in points serves as both the target rectangle and
    // the source size, a scale of 1.
    context.drawSurface(Rect(0, 0, size->width, size->height), recording.get(), size->width,
                        size->height);
    return true;
}

} // namespace pf
