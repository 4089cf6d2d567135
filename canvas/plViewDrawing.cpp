// The canvas's drawing: desk, page, grid, margin frame, the database's drawing and the guides;
// the overlay pass; PDF data of an area.
#include "canvas/plView.h"

#include "model/database/DrawingPlan.h"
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

std::optional<pw::CachedLayer::BandedRendering> plView::planBandedDrawRect(const pf::Rect& rect) {
    const pf::AffineTransform transform = _viewport.viewportTransform();
    std::shared_ptr<const pw::DrawingPlan> plan = _document.planDrawing(rect, transform);
    if (!plan)
        return std::nullopt;
    pw::CachedLayer::BandedRendering rendering;
    rendering.under = [this](pf::GraphicsContext& context, const pf::Rect& area) {
        drawBeneathDrawing(context, area);
    };
    rendering.band = [plan, transform](pf::GraphicsContext& context, const pf::Rect& area) {
        context.concatCTM(transform);
        plan->drawScreenBand(context, area);
    };
    rendering.over = [this](pf::GraphicsContext& context, const pf::Rect& area) {
        {
            SavedGState saved(context);
            _viewport.concat(context);
            _document.drawDatabaseEditing(context);
        }
        drawAboveDrawing(context, area);
    };
    rendering.drawn = plan->viewBoxes();
    return rendering;
}

void plView::drawRectIsPrinting(pf::GraphicsContext& context, const pf::Rect& rect, bool printing) {
    if (printing) {
        _document.drawDatabase(context, rect, true, pf::AffineTransform{});
        return;
    }
    drawRectPart(context, rect, DrawnPart::Whole);
}

void plView::drawRectPart(pf::GraphicsContext& context, const pf::Rect& rect, DrawnPart part) {
    if (part == DrawnPart::Whole || part == DrawnPart::Under)
        drawBeneathDrawing(context, rect);
    {
        SavedGState saved(context);
        _viewport.concat(context);
        _document.drawDatabasePart(context, rect, _viewport.viewportTransform(), part,
                                   _runMoving ? &*_runMoving : nullptr);
    }
    if (part == DrawnPart::Whole || part == DrawnPart::Over)
        drawAboveDrawing(context, rect);
}

void plView::drawBeneathDrawing(pf::GraphicsContext& context, const pf::Rect& rect) {
    SavedGState saved(context);
    drawDeskAndPage(context, rect);
    _viewport.concat(context);
    if (!_document.drawOnTop())
        drawGrid(context, gridAreaOf(rect));
}

void plView::drawAboveDrawing(pf::GraphicsContext& context, const pf::Rect& rect) {
    SavedGState saved(context);
    _viewport.concat(context);
    if (_document.drawOnTop())
        drawGrid(context, gridAreaOf(rect));
    _document.drawGuidesInRect(context, visibleDocumentArea());
}

// The grid only where it is drawn now: the lines of a whole large page would outnumber what the
// grid draws at all, and the sub-grid would vanish while points still snap to it.
pf::Rect plView::gridAreaOf(const pf::Rect& rect) const {
    return pf::intersectionRect(_document.documentRect(),
                                _viewport.inverseViewportTransform().transformRect(rect));
}

void plView::beginMovingSelection() {
    _runMoving = _document.planMovingRun();
    beginMovingRun(_runMoving ? _runMoving->kept : KeptParts::None);
}

void plView::endMovingSelection() {
    endMovingRun();
    _runMoving.reset();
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
