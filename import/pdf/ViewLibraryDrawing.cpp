// The import's drawing with the PDF view library, linked into the program or its module.
#include "import/pdf/ViewLibraryDrawing.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfDocument.h"
#include "platform/graphics/PdfSurface.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

PdfFileFacts redrawableFacts(const QByteArray& data) {
    PdfFileFacts facts;
    const std::unique_ptr<pf::PdfDocument> document =
        pf::PdfDocument::fromData(data).valueOr(nullptr);
    if (!document)
        return facts;
    // Set only once the document has opened; the return above hands back the facts as they are by
    // default.
    facts.isProtected = false;
    facts.pageCount = document->pageCount();
    // pageCount stays the full count even where the sizes stop at MaxPageSizes. An unreadable size
    // becomes a default one, so that entry i remains page i.
    for (int i = 0; i < std::min(facts.pageCount, PdfFileFacts::MaxPageSizes); ++i)
        facts.pageSizes.push_back(document->pageSize(i).value_or(pf::Size()));
    return facts;
}

std::optional<QByteArray> redrawnPage(const QByteArray& data, int index,
                                      const std::function<bool(pf::Size)>& mayDraw) {
    const std::unique_ptr<pf::PdfDocument> document =
        pf::PdfDocument::fromData(data).valueOr(nullptr);
    if (!document)
        return std::nullopt;
    const std::optional<pf::Size> size = document->pageSize(index);
    // `mayDraw` is asked before any surface is made, so a refused page costs no drawing.
    if (!size || !mayDraw(*size))
        return std::nullopt;
    pf::PdfSurface surface(*size);
    // The bytes are taken only after finish() has succeeded.
    if (!document->drawPage(index, surface.context()) || !surface.finish())
        return std::nullopt;
    return surface.bytes();
}

QImage pageImage(const QByteArray& data, int index, int pixels) {
    const std::unique_ptr<pf::PdfDocument> document =
        pf::PdfDocument::fromData(data).valueOr(nullptr);
    if (!document)
        return {};
    const std::optional<pf::Size> size = document->pageSize(index);
    if (!size)
        return {};
    // A 612 by 792 page at 396 pixels gets scale 0.5: an image of 306 by 396 at 36 dots per inch.
    const double scale = pixels / double(std::max(size->width, size->height));
    // At least one pixel: the short side of a very narrow page could round to 0.
    const int wide = std::max(1, int(std::lround(size->width * scale)));
    const int high = std::max(1, int(std::lround(size->height * scale)));
    // The resolution carries the scale, so the drawing below is in page units, not pixels.
    pf::BitmapSurface surface(wide, high, 72.0 * scale);
    if (!surface.isValid())
        return {};
    pf::GraphicsContext& context = surface.context();
    context.setFillColor(pf::Color::white());
    // The white has to come first, as the page is painted over it.
    context.fillRect(pf::Rect(0.0f, 0.0f, size->width, size->height));
    if (!document->drawPage(index, context))
        return {};
    return surface.image().qImage();
}

} // namespace

const ViewLibraryDrawing& linkedViewLibraryDrawing() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const ViewLibraryDrawing drawing{redrawableFacts, redrawnPage, pageImage};
    return drawing;
}

} // namespace pw
