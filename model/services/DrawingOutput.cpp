// PDF and EPS data of an area of the drawing, drawn through the database's printing path.
#include "model/services/DrawingOutput.h"

#include "geometry/KVBezierPath.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/EpsSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfPageStacking.h"
#include "platform/graphics/PdfRecording.h"
#include "platform/graphics/PdfSurface.h"

#include <cmath>
#include <functional>
#include <type_traits>

namespace pw {

namespace {

// Elements know they draw into a PDF or EPS document for as long as the scope lives.
class RenderingInPDFScope {
public:
    RenderingInPDFScope() : _previous(plDatabaseElement::renderingInPDF()) {
        plDatabaseElement::setRenderingInPDF(true);
    }
    ~RenderingInPDFScope() { plDatabaseElement::setRenderingInPDF(_previous); }
    RenderingInPDFScope(const RenderingInPDFScope&) = delete;
    RenderingInPDFScope& operator=(const RenderingInPDFScope&) = delete;

private:
    bool _previous;
};

bool isDrawableArea(const pf::Rect& area) {
    return std::isfinite(area.origin.x) && std::isfinite(area.origin.y) &&
           std::isfinite(area.size.width) && std::isfinite(area.size.height) &&
           area.size.width > 0.0f && area.size.height > 0.0f;
}

// Elements drawn on one PDF page before the next part starts on a page of its own. cairo keeps a
// page's whole drawing, with a copy of every image painted on it, until the page ends: about
// 10 KB an element for shapes with 300-dpi gradients, so that a page of 100,000 elements held
// a gigabyte. Parts of this many elements hold a few megabytes each; their pages are stacked
// into one page when the document is done.
constexpr int ElementsPerPart = 1000;

// EPS has one page: it is drawn whole.
std::function<void()> partBreaks(pf::EpsSurface&) {
    return {};
}

void writePicturesAfterwards(pf::EpsSurface&) {}

// A page of many pictures is mostly cairo deflating them, one by one: they are written when the
// document is done instead, side by side.
void writePicturesAfterwards(pf::PdfSurface& surface) {
    surface.writePicturesAfterwards();
}

template <class PagedSurface>
std::function<void()> partBreaks(PagedSurface& surface) {
    return [&surface, drawn = 0]() mutable {
        if (++drawn % ElementsPerPart == 0)
            surface.showPage();
    };
}

// Draws the area onto a y-up surface page of its size: document y grows down from the page's
// top edge and the area's origin lands on the page's top-left corner.
template <class VectorSurface>
void drawArea(plDatabase& database, pf::Rect area, VectorSurface& surface) {
    pf::GraphicsContext& context = surface.context();
    context.translateCTM(0.0, area.size.height);
    context.scaleCTM(1.0, -1.0);
    context.translateCTM(-area.origin.x, -area.origin.y);
    RenderingInPDFScope renderingInPDF;
    // Each element is drawn once: caching its outlines would only hold them all at once.
    KVBezierPath::TransientDrawingScope transientPaths;
    database.drawRectIsPrinting(context, area, true, pf::AffineTransform(), partBreaks(surface));
}

const QString& emptyAreaMessage() {
    static const QString message = QStringLiteral("The area to draw is empty");
    return message;
}

// The area drawn on a VectorSurface, then `finished(surface)`.
template <class VectorSurface, class Finished>
std::invoke_result_t<Finished, VectorSurface&>
vectorOutputOfDrawing(plDatabase& database, pf::Rect area, Finished finished) {
    if (!isDrawableArea(area))
        return pf::Failure{emptyAreaMessage()};
    VectorSurface surface(area.size);
    writePicturesAfterwards(surface);
    drawArea(database, area, surface);
    if (!surface.finish())
        return pf::Failure{QString::fromStdString(surface.errorMessage())};
    return finished(surface);
}

} // namespace

void drawDrawingForOutput(plDatabase& database, pf::GraphicsContext& context, pf::Rect area) {
    database.drawRectIsPrinting(context, area, true, pf::AffineTransform());
}

pf::Result<QByteArray> pdfDataOfDrawing(plDatabase& database, pf::Rect area) {
    return vectorOutputOfDrawing<pf::PdfSurface>(database, area, [](pf::PdfSurface& surface) {
        return pf::stackedPages(surface.bytes(), surface.pictureStandIns());
    });
}

pf::Result<void> writePdfOfDrawing(QIODevice& device, plDatabase& database, pf::Rect area) {
    return vectorOutputOfDrawing<pf::PdfSurface>(
        database, area, [&device](pf::PdfSurface& surface) {
            return pf::writeStackedPages(device, surface.bytes(), surface.pictureStandIns());
        });
}

pf::Result<pf::RecordedPdf> recordedPdfOfDrawing(plDatabase& database, pf::Rect area) {
    if (!isDrawableArea(area))
        return pf::Failure{emptyAreaMessage()};
    pf::PdfRecorder recorder(area.size);
    drawArea(database, area, recorder);
    std::optional<pf::RecordedPdf> recorded = recorder.finish();
    if (!recorded)
        return pf::Failure{QString::fromStdString(recorder.errorMessage())};
    return std::move(*recorded);
}

pf::Result<QByteArray> epsDataOfDrawing(plDatabase& database, pf::Rect area) {
    return vectorOutputOfDrawing<pf::EpsSurface>(
        database, area,
        [](pf::EpsSurface& surface) -> pf::Result<QByteArray> { return surface.bytes(); });
}

} // namespace pw
