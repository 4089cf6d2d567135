// The gradient preview: draws through the graphics context into an image it paints.
#include "inspector/controls/CTGradientView.h"

#include "platform/graphics/BitmapSurface.h"

#include <QPainter>

#include <cmath>

// Keeps one gradient, an angle and an axial or radial flag, and draws from them alone. The change
// slots store a setting and call update(), so drawing waits for paintEvent, which fills an
// off-screen surface through the gradient and then paints that image onto the widget.
CTGradientView::CTGradientView(QWidget* parent)
    : QWidget(parent), myGradient(CTGradient::aquaSelectedGradient()) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CTGradientView::changeAngle(double value) {
    // A control value of 0 gives 90, bottom to top and the initial angle; 90 gives 0, left to
    // right.
    angle = float(90.0 - value);
    update();
}

void CTGradientView::changeType(const QString& title) {
    isRadial = title != QLatin1String("Axial");
    update();
}

void CTGradientView::changeStyle(int index) {
    switch (index) {
    case 1:
        myGradient = CTGradient::aquaSelectedGradient();
        break;
    case 2:
        myGradient = CTGradient::aquaNormalGradient();
        break;
    case 3:
        myGradient = CTGradient::aquaPressedGradient();
        break;
    case 4:
        myGradient = CTGradient::unifiedSelectedGradient();
        break;
    case 5:
        myGradient = CTGradient::unifiedNormalGradient();
        break;
    case 6:
        myGradient = CTGradient::unifiedPressedGradient();
        break;
    case 7:
        myGradient = CTGradient::unifiedDarkGradient();
        break;
    default:
        myGradient = CTGradient::gradientWithBeginningColor(pf::Color::black(), pf::Color::white());
    }
    update();
}

void CTGradientView::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels and rounded up so a fractional edge is still covered: a width of 101
    // at ratio 1.5 gives 152. The bounds below stay in view units.
    pf::BitmapSurface surface(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)),
                              72.0 * ratio);
    if (!surface.isValid())
        return;
    // The surface's space is y-up from the view's bottom edge, as the angles assume.
    const pf::Rect bounds(0, 0, float(width()), float(height()));
    if (isRadial)
        myGradient.radialFillRect(surface.context(), bounds);
    else
        myGradient.fillRect(surface.context(), bounds, angle);
    QImage shown = surface.image().qImage();
    // Without the ratio the image would be drawn enlarged, one logical unit for each device pixel.
    shown.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(QPointF(0, 0), shown);
}
