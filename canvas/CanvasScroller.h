// CanvasScroller: a scroll bar of the canvas, read and set as a fraction with a knob proportion.
#pragma once

#include "canvas/kvViewport.h"

#include <QScrollBar>

namespace pw {

// The value runs from 0 to 1 along the slot and the knob's length is a fraction of it, as the
// viewport reckons them; Qt's integer range is an internal detail. Setting the state from code
// sends no signal, so only the user's moves reach the canvas.
//
// A click on an arrow or in the track does not move the bar by itself: the bar tells which part
// was hit and its receiver steps the value (a page step is not the knob's length here).
class CanvasScroller : public QScrollBar {
    Q_OBJECT

public:
    // The part of the bar the user's last action hit.
    enum class Part { NoPart, DecrementPage, Knob, IncrementPage, DecrementLine, IncrementLine };

    explicit CanvasScroller(Qt::Orientation orientation, QWidget* parent = nullptr);

    double doubleValue() const;
    void setDoubleValue(double value);
    float knobProportion() const { return _knobProportion; }
    void setKnobProportion(float proportion);
    void setState(const kvViewport::ScrollerState& state);
    // Valid while `scrolled` is being handled: an arrow, the track, or the knob (a drag, a wheel
    // over the bar, a jump to either end).
    Part hitPart() const { return _hitPart; }

Q_SIGNALS:
    // The user moved the knob, clicked the track or an arrow, or turned a wheel over the bar.
    void scrolled(pw::CanvasScroller* sender);

private:
    void actionTriggered(int action);

    float _knobProportion = 1.0f;
    Part _hitPart = Part::NoPart;
};

} // namespace pw
