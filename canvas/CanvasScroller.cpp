// The canvas's scroll bars.
#include "canvas/CanvasScroller.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// Steps of Qt's integer range per slot.
constexpr int Resolution = 10000;
// Qt's knob needs a finite page step: a knob over all of the slot is shown almost full.
constexpr double LargestShownProportion = 0.99;

} // namespace

CanvasScroller::CanvasScroller(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    setRange(0, Resolution);
    setSingleStep(Resolution / 100);
    setPageStep(Resolution);
    connect(this, &QScrollBar::valueChanged, this, [this] {
        _hitPart = Part::Knob;
        Q_EMIT scrolled(this);
        _hitPart = Part::NoPart;
    });
    connect(this, &QAbstractSlider::actionTriggered, this, &CanvasScroller::actionTriggered);
}

void CanvasScroller::actionTriggered(int action) {
    Part part = Part::NoPart;
    switch (action) {
    case SliderSingleStepAdd:
        part = Part::IncrementLine;
        break;
    case SliderSingleStepSub:
        part = Part::DecrementLine;
        break;
    case SliderPageStepAdd:
        part = Part::IncrementPage;
        break;
    case SliderPageStepSub:
        part = Part::DecrementPage;
        break;
    default:
        return; // the knob: its new value arrives through valueChanged
    }
    // Qt has already moved the slider by its own step: the receiver steps it instead.
    setSliderPosition(value());
    _hitPart = part;
    Q_EMIT scrolled(this);
    _hitPart = Part::NoPart;
}

double CanvasScroller::doubleValue() const {
    return double(value()) / Resolution;
}

void CanvasScroller::setDoubleValue(double fraction) {
    const QSignalBlocker quiet(this);
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    setValue(int(std::lround(clamped * Resolution)));
}

void CanvasScroller::setKnobProportion(float proportion) {
    const QSignalBlocker quiet(this);
    _knobProportion = std::isfinite(proportion) ? std::clamp(proportion, 0.0f, 1.0f) : 1.0f;
    // Qt draws the knob as pageStep / (range + pageStep) of the slot.
    const double shown = std::min(double(_knobProportion), LargestShownProportion);
    setPageStep(std::max(1, int(std::lround(shown * Resolution / (1.0 - shown)))));
}

void CanvasScroller::setState(const kvViewport::ScrollerState& state) {
    setKnobProportion(state.knobProportion);
    setDoubleValue(state.value);
    setEnabled(state.enabled);
}

} // namespace pw
