// The canvas's drawing: desk, page, grid, margin frame, the database's drawing and the guides;
// the overlay pass; PDF data of an area.
#include "canvas/plView.h"

#include "model/elements/plDatabaseElement.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfSurface.h"

namespace {

// Saves the context's state for a scope; a throw restores it on the way out too.
class SavedGState {
public:
    explicit SavedGState(pf::GraphicsContext& context) : _context(context) {
        _context.saveGState();
    }
    ~SavedGState() { _context.restoreGState(); }
    SavedGState(const SavedGState&) = delete;
    SavedGState& operator=(const SavedGState&) = delete;

private:
    pf::GraphicsContext& _context;
};

// Elements draw for PDF while it lives, whatever the drawing throws; the flag's earlier value
// comes back afterwards.
class RenderingInPdf {
public:
    RenderingInPdf() : _previous(plDatabaseElement::renderingInPDF()) {
        plDatabaseElement::setRenderingInPDF(true);
    }
    ~RenderingInPdf() { plDatabaseElement::setRenderingInPDF(_previous); }
    RenderingInPdf(const RenderingInPdf&) = delete;
    RenderingInPdf& operator=(const RenderingInPdf&) = delete;

private:
    bool _previous;
};

} // namespace

void plView::drawRect(pf::GraphicsContext& context, const pf::Rect& rect) {
    drawRectIsPrinting(context, rect, !context.isDrawingToScreen());
}

bool plView::prepareConcurrentDrawRect(const pf::Rect& rect, std::vector<pf::Rect>& drawn) {
    return _document.prepareConcurrentDrawing(rect, _viewport.viewportTransform(), drawn);
}

void plView::finishConcurrentDrawRect() {
    _document.finishConcurrentDrawing();
}

void plView::drawRectIsPrinting(pf::GraphicsContext& context, const pf::Rect& rect, bool printing) {
    if (printing) {
        _document.drawDatabase(context, rect, true, pf::AffineTransform{});
        return;
    }
    drawRectPart(context, rect, DrawnPart::Whole);
}

void plView::drawRectPart(pf::GraphicsContext& context, const pf::Rect& rect, DrawnPart part) {
    const bool under = part == DrawnPart::Whole || part == DrawnPart::Under;
    const bool over = part == DrawnPart::Whole || part == DrawnPart::Over;
    SavedGState saved(context);
    if (under)
        drawDeskAndPage(context, rect);
    _viewport.concat(context);
    // The grid only where it is drawn now: the lines of a whole large page would outnumber
    // what the grid draws at all, and the sub-grid would vanish while points still snap to it.
    const pf::Rect gridArea = pf::intersectionRect(
        _document.documentRect(), _viewport.inverseViewportTransform().transformRect(rect));
    if (under && !_document.drawOnTop())
        drawGrid(context, gridArea);
    _document.drawDatabasePart(context, rect, _viewport.viewportTransform(), part);
    if (over && _document.drawOnTop())
        drawGrid(context, gridArea);
    if (over)
        _document.drawGuidesInRect(context, visibleDocumentArea());
}

void plView::beginMovingSelection() {
    beginMovingRun(_document.beginMovingRun());
}

void plView::endMovingSelection() {
    endMovingRun();
    _document.endMovingRun();
}

void plView::drawDeskAndPage(pf::GraphicsContext& context, const pf::Rect& rect) {
    // Sharp edges: the desk, the page and its frame fall on whole device pixels.
    SavedGState saved(context);
    context.setShouldAntialias(false);
    context.setFillColor(DeskColor);
    context.fillRect(rect);
    const pf::Rect page = _viewport.viewportTransform().transformRect(_document.documentRect());
    context.setFillColor(pf::Color::white());
    context.fillRect(page);
    context.setStrokeColor(_document.gridColor());
    context.strokeRect(page);
}

pf::Rect plView::visibleDocumentArea() const {
    const pf::AffineTransform& inverse = _viewport.inverseViewportTransform();
    return {inverse.transformPoint(pf::Point(0.0f, 0.0f)),
            inverse.transformSize(pf::Size(float(width()), float(height())))};
}

void plView::drawGrid(pf::GraphicsContext& context, const pf::Rect& rect) {
    SavedGState saved(context);
    context.setShouldAntialias(false);
    const pf::Rect margin = _document.documentMargin();
    if (_document.drawGrid()) {
        SavedGState clipped(context);
        context.clipToRect(_document.drawMargin() ? margin : _document.documentRect());
        _document.drawGridInRect(context, rect);
    }
    if (_document.drawMargin()) {
        context.setStrokeColor(_document.gridColor());
        context.setLineWidth(0.0); // one device pixel at every scale
        context.strokeRect(margin);
    }
}

void plView::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect) {
    // The pass starts clear: nothing to wipe.
    _inputManager->drawRectOverlay(context, rect, *this);
}

void plView::drawHighlightDatabase(pf::GraphicsContext& context) {
    const auto* settings = dynamic_cast<const plDocumentProperty*>(_document.documentProperty());
    const bool showPathTip = !settings || settings->showPathTip();
    for (const auto& hint : _highlightDatabase)
        hint->draw(context, _viewport.scale(), _viewport.viewportTransform(), showPathTip);
}

QByteArray plView::pdfData() {
    return pdfDataFromRect(_document.documentRect());
}

QByteArray plView::pdfDataFromRect(const pf::Rect& rect) {
    pf::PdfSurface surface(rect.size);
    if (!surface.isValid())
        throw std::runtime_error("No PDF of the area: " + surface.errorMessage());
    pf::GraphicsContext& context = surface.context();
    context.setDrawingToScreen(false);
    // Document space is y-down from the area's top left corner; the page is y-up.
    context.translateCTM(0.0, rect.size.height);
    context.scaleCTM(1.0, -1.0);
    context.translateCTM(-rect.origin.x, -rect.origin.y);
    context.clipToRect(rect);
    {
        const RenderingInPdf flag;
        const pf::GraphicsContext::CurrentContextScope current(&context);
        drawRect(context, rect);
    }
    if (!surface.finish())
        throw std::runtime_error("No PDF of the area: " + surface.errorMessage());
    return surface.bytes();
}
