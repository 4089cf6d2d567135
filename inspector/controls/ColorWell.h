// A colour well: a swatch of one colour that opens the colour panel when clicked.
#pragma once

#include "platform/graphics/Color.h"

#include <QAbstractButton>

namespace pw {

class ColorWell : public QAbstractButton {
    Q_OBJECT

public:
    // Black.
    explicit ColorWell(QWidget* parent = nullptr);

    const pf::Color& color() const { return _color; }
    // Shows `color`; announces nothing.
    void setColor(const pf::Color& color);
    // As when the user picks `color` in the colour panel: shows and announces it.
    void pickColor(const pf::Color& color);

Q_SIGNALS:
    void colorPicked(const pf::Color& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The colour panel, modal: a chosen colour is picked, a cancel changes nothing.
    void chooseColor();

    pf::Color _color = pf::Color::black();
};

} // namespace pw
