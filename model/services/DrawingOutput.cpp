// PDF and EPS data of an area of the drawing, drawn through the database's printing path.
#include "model/services/DrawingOutput.h"

#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/EpsSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfSurface.h"

#include <cmath>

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

// Draws the area onto a y-up surface page of its size: document y grows down from the page's
// top edge and the area's origin lands on the page's top-left corner.
template <class VectorSurface>
std::optional<QByteArray> vectorDataOfDrawing(plDatabase& database, pf::Rect area,
                                              QString* error) {
    if (!isDrawableArea(area)) {
        if (error)
            *error = QStringLiteral("The area to draw is empty");
        return std::nullopt;
    }
    VectorSurface surface(area.size);
    pf::GraphicsContext& context = surface.context();
    context.translateCTM(0.0, area.size.height);
    context.scaleCTM(1.0, -1.0);
    context.translateCTM(-area.origin.x, -area.origin.y);
    {
        RenderingInPDFScope renderingInPDF;
        drawDrawingForOutput(database, context, area);
    }
    if (!surface.finish()) {
        if (error)
            *error = QString::fromStdString(surface.errorMessage());
        return std::nullopt;
    }
    return surface.bytes();
}

} // namespace

void drawDrawingForOutput(plDatabase& database, pf::GraphicsContext& context, pf::Rect area) {
    database.drawRectIsPrinting(context, area, true, pf::AffineTransform());
}

std::optional<QByteArray> pdfDataOfDrawing(plDatabase& database, pf::Rect area, QString* error) {
    return vectorDataOfDrawing<pf::PdfSurface>(database, area, error);
}

std::optional<QByteArray> epsDataOfDrawing(plDatabase& database, pf::Rect area, QString* error) {
    return vectorDataOfDrawing<pf::EpsSurface>(database, area, error);
}

} // namespace pw
