// Number sliders.
#include "inspector/controls/NumberSlider.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace pw {

// Maps a real range onto the integer steps QSlider works in: setNumberValue turns a number into a
// step, numberValue turns it back, and each valueChanged leaves as numberMoved.
NumberSlider::NumberSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setRange(0, Steps);
    connect(this, &QSlider::valueChanged, this, [this] { Q_EMIT numberMoved(numberValue()); });
}

void NumberSlider::setNumberRange(double minimum, double maximum) {
    // Read before the ends change, so the number is kept rather than the step: 0.5 moves from step
    // 500 in 0..1 to step 250 in 0..2.
    const double shown = numberValue();
    _minimum = minimum;
    _maximum = maximum;
    setNumberValue(shown);
}

void NumberSlider::setNumberValue(double value) {
    const double span = _maximum - _minimum;
    int step = 0;
    if (span > 0 && std::isfinite(value))
        step = int(std::lround(std::clamp((value - _minimum) / span, 0.0, 1.0) * Steps));
    // Keeps valueChanged, and so numberMoved, silent for values set by code.
    const QSignalBlocker quiet(this);
    setValue(step);
}

double NumberSlider::numberValue() const {
    const double span = _maximum - _minimum;
    if (!(span > 0))
        return _minimum;
    return _minimum + span * value() / Steps;
}

} // namespace pw
