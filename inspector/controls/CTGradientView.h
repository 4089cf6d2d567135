// CTGradientView: a preview of a gradient, axial at an angle or radial, with preset choice.
#pragma once

#include "inspector/controls/CTGradient.h"

#include <QWidget>

// Not opaque: a gradient with translucent stops shows what lies behind the view.
class CTGradientView : public QWidget {
    Q_OBJECT

public:
    // aquaSelectedGradient, axial at 90 degrees.
    explicit CTGradientView(QWidget* parent = nullptr);

    const CTGradient& gradient() const { return myGradient; }
    float angleDegrees() const { return angle; }
    bool radial() const { return isRadial; }

public Q_SLOTS:
    // The angle control's value: the axis becomes 90 − value degrees.
    void changeAngle(double value);
    // The type control's chosen title: "Axial" draws axially, anything else radially.
    void changeType(const QString& title);
    // The style menu's chosen item: 1 to 7 the aqua selected, normal and pressed, then the
    // unified selected, normal, pressed and dark presets; any other a black-to-white gradient.
    void changeStyle(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CTGradient myGradient;
    float angle = 90.0f;
    bool isRadial = false;
};
