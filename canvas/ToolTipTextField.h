// ToolTipTextField: the tooltip's content, a short text in a dark rounded box.
#pragma once

#include "platform/services/AttributedString.h"

#include <QFont>
#include <QPainterPath>
#include <QWidget>

// Whatever attributes a caller's text carries, the field shows it in its own font (the small
// system size less one point) and colour (white at alpha 0.85), over grey 64/255 at alpha 0.85
// in a rectangle with corners of radius 4. The text's box sits 8 from the left and 4 from the
// bottom. Lets mouse events through to what lies beneath.
class ToolTipTextField : public QWidget {
    Q_OBJECT

public:
    // No text.
    explicit ToolTipTextField(QWidget* parent = nullptr);

    // Keeps a copy of the text with every run given the field's own attributes.
    void setAttributedStringValue(const pf::AttributedString& string);
    const pf::AttributedString& attributedStringValue() const { return _string; }
    void setStringValue(const QString& string);
    QString stringValue() const { return _string.string(); }

    // The frame with its four corners rounded by arcs of radius 4.
    static QPainterPath clippingPathForFrame(const QRectF& frame);

    // The attributes every text takes, and what they mean for Qt.
    static pf::TextAttributes textAttributes();
    static QFont textFont();
    static QColor textColor();
    static QColor boxColor();
    // Left and bottom distance of the text's box from the field's edges.
    static constexpr int TextLeft = 8;
    static constexpr int TextBottom = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    pf::AttributedString _string;
};
