// A PDF document read from bytes, its pages measured and drawn through poppler.
#pragma once

#include "platform/graphics/Size.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace pf {

class GraphicsContext;

// Opens untrusted bytes: damaged, encrypted or non-PDF data gives no document. Drawing keeps
// vectors: into a PDF surface the page stays paths and text. Main thread only.
class PdfDocument {
public:
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // True when the bytes start like a PDF file ("%PDF-" within the first 1024 bytes).
    static bool looksLikePdf(const QByteArray& data);
    // The document, or the reason there is none.
    static Result<std::unique_ptr<PdfDocument>> fromData(const QByteArray& data);
    // Opens the PDF library, which the first document opens otherwise; the reason when it
    // cannot be. A program may call it ahead, on any thread, so that its
    // first document does not wait for the library.
    static Result<void> openLibrary();

    int pageCount() const;
    // The page's media box size in points; nothing for a page that does not exist or whose box
    // is not a finite positive size.
    std::optional<Size> pageSize(int index) const;
    // Draws the page with its own y-up coordinates: the media box lands on (0, 0, width, height)
    // of the context's user space, clipped to it, with the context's alpha, blend mode and
    // shadow. False when the page does not exist.
    bool drawPage(int index, GraphicsContext& context) const;

private:
    struct Handle;
    explicit PdfDocument(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> _handle;
};

} // namespace pf
