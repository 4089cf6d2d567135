// The PDF page view: page 0 of its bytes through the platform's PDF document.
#include "inspector/plPdfRenderingView.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfDocument.h"

#include <QPainter>

#include <cmath>

// Renders page 0 into an off-screen bitmap at the screen's pixel density, then paints that bitmap
// onto the widget. When drawRect answers false, the widget paints nothing.
plPdfRenderingView::plPdfRenderingView(QWidget* parent) : QWidget(parent) {}

bool plPdfRenderingView::drawRect(pf::GraphicsContext& context) const {
    if (_pdfData.isEmpty())
        return false;
    const std::unique_ptr<pf::PdfDocument> document =
        pf::PdfDocument::fromData(_pdfData).valueOr(nullptr);
    if (!document || document->pageCount() < 1)
        return false;
    return document->drawPage(0, context);
}

void plPdfRenderingView::paintEvent(QPaintEvent*) {
    if (_pdfData.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Rounding up keeps a partly covered last pixel: a width of 101 at ratio 1.5 is 151.5, so 152
    // pixels.
    pf::BitmapSurface surface(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)),
                              72.0 * ratio);
    if (!surface.isValid() || !drawRect(surface.context()))
        return;
    QImage page = surface.image().qImage();
    // Without the ratio the bitmap would be drawn 1.5 times too large in that example.
    page.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(QPointF(0, 0), page);
}
