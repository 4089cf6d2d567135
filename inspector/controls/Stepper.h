// A stepper: two small arrow buttons that raise or lower a number by a fixed increment.
#pragma once

#include <QWidget>

class QToolButton;

namespace pw {

// The value stays within the range: a step that would leave it stops at the end. Holding a
// button repeats its step.
class Stepper : public QWidget {
    Q_OBJECT

public:
    explicit Stepper(QWidget* parent = nullptr);

    void setRange(double minimum, double maximum);
    void setIncrement(double increment) { _increment = increment; }
    double increment() const { return _increment; }
    double minimum() const { return _minimum; }
    double maximum() const { return _maximum; }
    // Shows `value`; announces nothing.
    void setValue(double value) { _value = value; }
    double value() const { return _value; }

    QToolButton* upButton() const { return _up; }
    QToolButton* downButton() const { return _down; }

public Q_SLOTS:
    // As a click on the up (down) arrow.
    void stepUp() { step(+1); }
    void stepDown() { step(-1); }

Q_SIGNALS:
    // The user stepped the value to `value`.
    void valueStepped(double value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int direction);

    QToolButton* _up;
    QToolButton* _down;
    double _minimum = 0.0;
    double _maximum = 59.0;
    double _increment = 1.0;
    double _value = 0.0;
};

} // namespace pw
