// Colour wells.
#include "inspector/controls/ColorWell.h"

#include "platform/services/Localization.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>

namespace pw {

namespace {

QColor qColor(const pf::Color& c) {
    return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
}

} // namespace

ColorWell::ColorWell(QWidget* parent) : QAbstractButton(parent) {
    connect(this, &QAbstractButton::clicked, this, &ColorWell::chooseColor);
}

void ColorWell::setColor(const pf::Color& color) {
    if (color == _color)
        return;
    _color = color;
    update();
}

void ColorWell::pickColor(const pf::Color& color) {
    setColor(color);
    Q_EMIT colorPicked(_color);
}

void ColorWell::chooseColor() {
    // The panel belongs to the window: the well may be replaced while the panel is open.
    QPointer<ColorWell> self(this);
    const QColor chosen = QColorDialog::getColor(
        qColor(_color), window(), pf::localizedString("Colors"), QColorDialog::ShowAlphaChannel);
    if (!self || !chosen.isValid())
        return;
    pickColor(pf::Color(float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF()),
                        float(chosen.alphaF())));
}

void ColorWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect bezel = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(bezel, isDown() ? QColor(200, 200, 200) : QColor(236, 236, 236));
    painter.setPen(QColor(140, 140, 140));
    painter.drawRect(bezel);
    const QRect swatch = rect().adjusted(4, 4, -4, -4);
    // A translucent colour shows over half white, half black, as the colour panel shows it.
    painter.fillRect(swatch, Qt::white);
    painter.fillRect(
        QRect(swatch.center().x(), swatch.top(), swatch.width() / 2 + 1, swatch.height()),
        Qt::black);
    painter.fillRect(swatch, qColor(_color));
    painter.setPen(isEnabled() ? QColor(90, 90, 90) : QColor(170, 170, 170));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

} // namespace pw
