// The inspector's tab images: a shape, stacked sheets, a funnel and a page.
#include "inspector/panels/InspectorTabImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pw {

namespace {

// Draws one small outline picture per inspector tab. inspectorTabImage prepares the pixmap, pen
// and antialiasing and picks a helper by tab number; the helpers only add strokes, so colours and
// background are decided in one place. Their coordinates end in .5, which centres the one-pixel
// pen on a pixel and keeps horizontal and vertical edges crisp.
void drawGraphic(QPainter& painter) {
    painter.drawRect(QRectF(4.5, 6.5, 9, 9));
    painter.drawEllipse(QRectF(9.5, 10.5, 9, 9));
}

void drawLayers(QPainter& painter) {
    for (int i = 0; i < 3; ++i) {
        // The sheets are centred at y 7.5, 11.5 and 15.5; each is 6 tall but only 4 below the
        // last, so their outlines interlock.
        const double y = 7.5 + 4 * i;
        QPainterPath sheet;
        sheet.moveTo(11.5, y - 3);
        sheet.lineTo(19.5, y);
        sheet.lineTo(11.5, y + 3);
        sheet.lineTo(3.5, y);
        sheet.closeSubpath();
        painter.drawPath(sheet);
    }
}

void drawFilter(QPainter& painter) {
    QPainterPath funnel;
    funnel.moveTo(4.5, 6.5);
    funnel.lineTo(18.5, 6.5);
    funnel.lineTo(13.5, 13.5);
    funnel.lineTo(13.5, 19.5);
    funnel.lineTo(9.5, 17.5);
    funnel.lineTo(9.5, 13.5);
    funnel.closeSubpath();
    painter.drawPath(funnel);
}

void drawDocument(QPainter& painter) {
    QPainterPath page;
    page.moveTo(6.5, 4.5);
    page.lineTo(13.5, 4.5);
    page.lineTo(17.5, 8.5);
    page.lineTo(17.5, 20.5);
    page.lineTo(6.5, 20.5);
    page.closeSubpath();
    painter.drawPath(page);
    painter.drawLine(QPointF(13.5, 4.5), QPointF(13.5, 8.5));
    painter.drawLine(QPointF(13.5, 8.5), QPointF(17.5, 8.5));
}

} // namespace

QIcon inspectorTabImage(int tab, bool selected) {
    QPixmap image(23, 25);
    // A new pixmap has undefined contents, so it is filled even when the ground is to be
    // transparent.
    image.fill(selected ? QColor(90, 90, 90) : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(selected ? Qt::white : QColor(60, 60, 60), 1.0));
    switch (tab) {
    case 0:
        drawGraphic(painter);
        break;
    case 1:
        drawLayers(painter);
        break;
    case 2:
        drawFilter(painter);
        break;
    case 3:
        drawDocument(painter);
        break;
    default:
        break;
    }
    return QIcon(image);
}

} // namespace pw
