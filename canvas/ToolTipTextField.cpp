// The tooltip's text in its rounded box.
#include "canvas/ToolTipTextField.h"

#include "platform/services/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>

// Shows one text in a rounded translucent box. Both setters end in setAttributedStringValue, which
// stores the text and asks for a repaint; paintEvent then draws it with the static font and colour
// functions. TooltipWindow measures with the same textFont, so its sizes fit what is drawn here.
ToolTipTextField::ToolTipTextField(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToolTipTextField::setAttributedStringValue(const pf::AttributedString& string) {
    _string = pf::AttributedString(string.string(), textAttributes());
    update();
}

void ToolTipTextField::setStringValue(const QString& string) {
    setAttributedStringValue(pf::AttributedString(string));
}

QPainterPath ToolTipTextField::clippingPathForFrame(const QRectF& frame) {
    QPainterPath path;
    path.addRoundedRect(frame, 4.0, 4.0);
    return path;
}

pf::TextAttributes ToolTipTextField::textAttributes() {
    pf::TextAttributes attributes;
    const QFont font = textFont();
    attributes.fontFamily = font.family();
    attributes.fontSize = font.pixelSize();
    // The same white as textColor, which is what paintEvent draws with; change both together.
    attributes.color = pf::Color::gray(1.0f, 0.85f);
    return attributes;
}

QFont ToolTipTextField::textFont() {
    return pf::systemFont(pf::SmallSystemFontSize - 1.0);
}

QColor ToolTipTextField::textColor() {
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.85f);
}

QColor ToolTipTextField::boxColor() {
    const float grey = 64.0f / 255.0f;
    return QColor::fromRgbF(grey, grey, grey, 0.85f);
}

void ToolTipTextField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip must come before the fill, as it is what rounds the box's corners.
    painter.setClipPath(clippingPathForFrame(rect()));
    painter.fillRect(rect(), boxColor());
    const QFont font = textFont();
    const QSizeF textSize = QFontMetricsF(font).size(0, _string.string());
    // The box is placed from the bottom: in a field 23 high, a text 15 high starts at 23 - 4 - 15
    // = 4.
    const QRectF textBox(TextLeft, height() - TextBottom - textSize.height(), textSize.width(),
                         textSize.height());
    painter.setFont(font);
    painter.setPen(textColor());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, _string.string());
}
