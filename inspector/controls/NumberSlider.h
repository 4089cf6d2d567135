// A horizontal slider over a range of real numbers, in a fixed number of steps.
#pragma once

#include <QSlider>

namespace pw {

// The range is divided into `Steps` equal steps: the slider shows a value at its nearest step,
// and a user's move announces the value of the step reached. Callers that must keep a value
// exactly keep it themselves. An empty range (maximum not above minimum) shows every value at
// the start and announces the minimum.
class NumberSlider : public QSlider {
    Q_OBJECT

public:
    static constexpr int Steps = 1000;

    explicit NumberSlider(QWidget* parent = nullptr);

    void setNumberRange(double minimum, double maximum);
    double minimumNumber() const { return _minimum; }
    double maximumNumber() const { return _maximum; }
    // Shows `value` at its nearest step (clamped to the range); announces nothing.
    void setNumberValue(double value);
    // The value of the step shown.
    double numberValue() const;

Q_SIGNALS:
    // The user moved the slider (drag, click or keys) to `value`.
    void numberMoved(double value);

private:
    double _minimum = 0.0;
    double _maximum = 1.0;
};

} // namespace pw
