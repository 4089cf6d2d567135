// The canvas widget: renders desk and page through GraphicsContext, paints the cached image.
#include "canvas/CanvasWidget.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/Color.h"
#include "platform/services/Logging.h"
#include "platform/graphics/PlatformPath.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr pf::Color DeskColor{0.55f, 0.55f, 0.57f};
constexpr pf::Color PageFrameColor{0.35f, 0.35f, 0.35f};
constexpr pf::Color PageShadowColor{0.0f, 0.0f, 0.0f, 0.45f};

} // namespace

// Nothing is drawn here. The first paintEvent or renderedImage call finds _renderedRatio at 0 and
// so renders.
CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent has to cover everything exposed itself,
    // even when there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(sizeHint());
}

QSize CanvasWidget::sizeHint() const {
    return {static_cast<int>(PageSize.width) + 2 * DeskMargin,
            static_cast<int>(PageSize.height) + 2 * DeskMargin};
}

QRect CanvasWidget::pageRect() const {
    const int w = static_cast<int>(PageSize.width);
    const int h = static_cast<int>(PageSize.height);
    // At a width of 1000 the page starts at (1000 - 612) / 2 = 194. In a narrower widget the
    // margin of 40 wins and the page runs off the right or bottom edge.
    return {std::max(DeskMargin, (width() - w) / 2), std::max(DeskMargin, (height() - h) / 2), w,
            h};
}

const pf::Image& CanvasWidget::renderedImage() {
    if (size() != _renderedSize || devicePixelRatioF() != _renderedRatio)
        render();
    return _image;
}

void CanvasWidget::render() {
    // Size and ratio are noted before anything can fail, so a failed render is not tried again at
    // each paint, only after the next change of either.
    _renderedSize = size();
    _renderedRatio = devicePixelRatioF();
    // Rounded up so that a fractional last pixel is still covered: 101 units at ratio 1.5 give 152
    // pixels.
    const int pixelsWide = static_cast<int>(std::ceil(width() * _renderedRatio));
    const int pixelsHigh = static_cast<int>(std::ceil(height() * _renderedRatio));
    pf::BitmapSurface surface(pixelsWide, pixelsHigh, 72.0 * _renderedRatio);
    if (!surface.isValid()) {
        pf::logMessage(QString("Canvas not drawn: %1").arg(surface.errorMessage().c_str()));
        _image = pf::Image();
        return;
    }
    pf::GraphicsContext& gc = surface.context();
    gc.setDrawingToScreen(true);
    const float deskWidth = static_cast<float>(width());
    const float deskHeight = static_cast<float>(height());
    gc.setFillColor(DeskColor);
    gc.fillRect(pf::Rect(0, 0, deskWidth, deskHeight));

    // The surface is y-up from the widget's bottom edge; the page's own space starts at its
    // bottom-left corner.
    const QRect page = pageRect();
    // Turns the page's y-down position into the y-up one of its bottom edge: in a widget 1000 high
    // the page's y is 104, and 1000 - (104 + 792) = 104.
    gc.translateCTM(page.x(), deskHeight - (page.y() + page.height()));
    const pf::Rect pageBox(0, 0, PageSize.width, PageSize.height);
    // Keeps the shadow to the page's fill; without the restore the frame would cast one too.
    gc.saveGState();
    gc.setShadow(pf::Size(3, -3), 6, PageShadowColor);
    gc.setFillColor(pf::Color::white());
    gc.fillRect(pageBox);
    gc.restoreGState();
    // A hairline frame, set half a pixel in so that it covers whole pixels.
    pf::PlatformPath frame = pf::PlatformPath::rect(pf::insetRect(pageBox, 0.5f, 0.5f));
    frame.setLineWidth(0);
    gc.setStrokeColor(PageFrameColor);
    gc.stroke(frame);

    _image = surface.image();
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    const pf::Image& image = renderedImage();
    QPainter painter(this);
    if (image.isNull()) {
        painter.fillRect(event->rect(), Qt::gray);
        return;
    }
    QImage shown = image.qImage();
    // Without the ratio, an image rendered at ratio 2 would be painted at twice its size.
    shown.setDevicePixelRatio(_renderedRatio);
    painter.drawImage(QPointF(0, 0), shown);
}
