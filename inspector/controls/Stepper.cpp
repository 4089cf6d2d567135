// Steppers.
#include "inspector/controls/Stepper.h"

#include <QToolButton>

#include <algorithm>

namespace pw {

namespace {

// Stacks two auto-repeating arrow buttons whose clicks both end in step(), which changes the value
// and announces it.
QToolButton* arrowButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

Stepper::Stepper(QWidget* parent)
    : QWidget(parent), _up(arrowButton(Qt::UpArrow, this)),
      _down(arrowButton(Qt::DownArrow, this)) {
    connect(_up, &QToolButton::clicked, this, &Stepper::stepUp);
    connect(_down, &QToolButton::clicked, this, &Stepper::stepDown);
}

void Stepper::setRange(double minimum, double maximum) {
    _minimum = minimum;
    // A maximum below the minimum is raised to it, since std::clamp requires ordered bounds.
    _maximum = std::max(minimum, maximum);
}

void Stepper::step(int direction) {
    const double stepped = std::clamp(_value + direction * _increment, _minimum, _maximum);
    // With an increment of 1 and a maximum of 59, 58.5 steps to 59 and announces it; further
    // upward steps, even from a held button, emit nothing.
    if (stepped == _value)
        return;
    _value = stepped;
    Q_EMIT valueStepped(_value);
}

void Stepper::resizeEvent(QResizeEvent*) {
    // The lower button takes the odd pixel: a height of 15 splits into 7 and 8.
    const int upper = height() / 2;
    _up->setGeometry(0, 0, width(), upper);
    _down->setGeometry(0, upper, width(), height() - upper);
}

} // namespace pw
